// Ctrl+C of the console as a stop request, through the console loop and the
// event pump, on a console of the test's own.

#include <windows.h>

#include <sstream>

#include <gtest/gtest.h>

#include "platform/console/console_view.h"
#include "platform/console/steady_clock.h"

namespace vantrel::console {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// A form that presses Ctrl+C on its third tick, as a user would.
class CtrlCForm : public FormEvents {
 public:
  CtrlCForm(ConsoleView& view, ConsoleEventPump& pump) : view_(view), pump_(pump) {}
  void Timer1_Timer() override {
    view_.SetTimerInterval(10);
    ++ticks;
    if (ticks == 3) {
      ::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
      // The handler runs on a thread of its own: give it its moment, then let events run.
      ::Sleep(200);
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

TEST(StopSignals, CtrlCBecomesAStopRequest) {
  // A console of our own: the events reach every program of a console.
  ::FreeConsole();
  ASSERT_TRUE(::AllocConsole());
  BlockStopSignals();
  EXPECT_EQ(ConsoleSignal::kNone, WaitForSignal(nanoseconds(0), true));

  ASSERT_TRUE(::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
  EXPECT_EQ(ConsoleSignal::kStop, WaitForSignal(std::chrono::seconds(10), true));
  EXPECT_EQ(ConsoleSignal::kNone, WaitForSignal(nanoseconds(0), true)) << "one press, one request";

  std::ostringstream out, err;
  FixedClock clock(DateTime{2026, 1, 1, 0, 0, 0});
  ConsoleLog log(out, err, clock, {});
  SteadyClock steady;
  const ConsoleLoopParts parts{steady, [](nanoseconds t) { return WaitForSignal(t, true); }, {}};
  ConsoleView view(log, steady);
  ConsoleEventPump pump(steady);
  CtrlCForm form(view, pump);
  pump.Attach(&form);
  view.SetTimerInterval(10);
  view.SetTimerEnabled(true);
  EXPECT_EQ(0, RunConsoleLoop(view, form, parts));
  EXPECT_EQ(3, form.ticks);
  EXPECT_EQ(1, form.stops);
  ::FreeConsole();
}

}  // namespace
}  // namespace vantrel::console
