// The real stop signals of the console: SIGINT and SIGTERM as stop requests, SIGHUP as a
// re-read of the settings, through the console loop and the event pump.

#include <signal.h>

#include <sstream>

#include <gtest/gtest.h>

#include "platform/console/console_view.h"
#include "platform/console/steady_clock.h"

namespace vantrel::console {
namespace {

using std::chrono::nanoseconds;

// A form that stops itself with a signal on its third tick, as a user's Ctrl+C would.
class SignallingForm : public FormEvents {
 public:
  SignallingForm(ConsoleView& view, ConsoleEventPump& pump) : view_(view), pump_(pump) {}
  void Timer1_Timer() override {
    view_.SetTimerInterval(10);
    ++ticks;
    if (ticks == 3) {
      raise(SIGTERM);  // blocked: stays pending until the pump or the loop takes it
      raise(SIGHUP);   // stays pending through the pump: only the loop takes it
      pump_.DoEvents();
    }
    if (ticks > 200) view_.Quit(99);  // bound: never hang the test
  }
  void RequestStop() override {
    ++stops;
    view_.Quit(0);
  }
  int ticks = 0;
  int stops = 0;

 private:
  ConsoleView& view_;
  ConsoleEventPump& pump_;
};

TEST(RunConsoleLoop, TurnsRealSignalsIntoAStopRequestAndAReload) {
  BlockStopSignals();
  std::ostringstream out, err;
  FixedClock clock(DateTime{2026, 1, 1, 0, 0, 0});
  ConsoleLog log(out, err, clock, {});
  SteadyClock steady;
  int reloads = 0;
  const ConsoleLoopParts parts{steady, [](nanoseconds t) { return WaitForSignal(t, true); },
                               [&] { ++reloads; }};
  ConsoleView view(log, steady);
  ConsoleEventPump pump(steady);
  SignallingForm form(view, pump);
  pump.Attach(&form);
  view.SetTimerInterval(10);
  view.SetTimerEnabled(true);

  // A signal that arrives while the loop waits ends the wait too.
  raise(SIGINT);
  EXPECT_EQ(0, RunConsoleLoop(view, form, parts));
  EXPECT_EQ(1, form.stops);
  EXPECT_EQ(0, form.ticks);

  ConsoleView view2(log, steady);
  SignallingForm form2(view2, pump);
  pump.Attach(&form2);
  view2.SetTimerInterval(10);
  view2.SetTimerEnabled(true);
  EXPECT_EQ(0, RunConsoleLoop(view2, form2, parts));
  EXPECT_EQ(3, form2.ticks);
  EXPECT_EQ(1, form2.stops);
  EXPECT_EQ(0, reloads) << "the stop ended the loop before it could take the reload";
  EXPECT_EQ(ConsoleSignal::kReload, WaitForSignal(nanoseconds(0), true));
  EXPECT_EQ(ConsoleSignal::kNone, WaitForSignal(nanoseconds(0), true));
}

class SteppedClock final : public MonotonicClock {
 public:
  nanoseconds Now() const override { return now; }
  nanoseconds now{};
};

class CountingStops : public FormEvents {
 public:
  void Timer1_Timer() override {}
  void RequestStop() override { ++stops; }
  int stops = 0;
};

// A busy cycle pumps for every row: the pump looks for a signal only once per interval, and
// a stop raised meanwhile is taken at the first look after it.
TEST(ConsoleEventPump, LooksForAStopAtMostOncePerInterval) {
  BlockStopSignals();
  using std::chrono::milliseconds;
  struct Step {
    nanoseconds at;
    bool raise_stop;
    int stops_after;
  };
  const Step steps[] = {
      {milliseconds(100), true, 1},                           // the first call always looks
      {milliseconds(101), true, 1},                           // within the interval: left pending
      {milliseconds(109) + nanoseconds(999'999), false, 1},  // still within it
      {milliseconds(110), false, 2},                          // the pending stop is taken now
      {milliseconds(111), false, 2},
      {milliseconds(50), false, 2},                           // a clock that went back looks
      {milliseconds(50), true, 2},
      {milliseconds(60), false, 3},
  };
  SteppedClock clock;
  ConsoleEventPump pump(clock, milliseconds(10));
  CountingStops form;
  pump.Attach(&form);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.at.count());
    clock.now = step.at;
    if (step.raise_stop) raise(SIGTERM);
    pump.DoEvents();
    EXPECT_EQ(step.stops_after, form.stops);
  }
  EXPECT_EQ(ConsoleSignal::kNone, WaitForSignal(nanoseconds(0), false)) << "every stop was taken";
}

}  // namespace
}  // namespace vantrel::console
