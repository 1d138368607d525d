#include "platform/console/console_view.h"

#include <signal.h>

#include <sstream>

#include <gtest/gtest.h>

namespace vantrel::console {
namespace {

TEST(ConsoleView, PrintsEachChangeOnceWithTheTime) {
  std::ostringstream out;
  FixedClock clock(DateTime{2026, 12, 31, 14, 5, 9});
  ConsoleView view(out, clock);
  view.SetStatus("Connecting...");
  view.SetStatus("Connecting...");
  view.SetTrayTip("Vantrel Is Updating #2");
  clock.AdvanceSeconds(61);
  view.SetStatus("Handling 2");
  view.SetTrayTip("Vantrel Is Updating #2");
  view.SetLocalCaption("View At: http://www.example.org/vantrel?Vantrel=ABC");
  EXPECT_EQ(
      "2026-12-31 14:05:09 status: Connecting...\n"
      "2026-12-31 14:05:09 tray: Vantrel Is Updating #2\n"
      "2026-12-31 14:06:10 status: Handling 2\n"
      "2026-12-31 14:06:10 site: View At: http://www.example.org/vantrel?Vantrel=ABC\n",
      out.str());
}

// A form that stops itself with a signal on its third tick, as a user's Ctrl+C would.
class SignallingForm : public FormEvents {
 public:
  SignallingForm(ConsoleView& view, ConsoleEventPump& pump) : view_(view), pump_(pump) {}
  void Timer1_Timer() override {
    view_.SetTimerInterval(10);
    ++ticks;
    if (ticks == 3) {
      raise(SIGTERM);  // blocked: stays pending until the pump or the loop takes it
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

TEST(RunConsoleLoop, FiresTheTimerAndTurnsASignalIntoAStopRequest) {
  BlockStopSignals();
  std::ostringstream out;
  FixedClock clock(DateTime{2026, 1, 1, 0, 0, 0});
  ConsoleView view(out, clock);
  ConsoleEventPump pump;
  SignallingForm form(view, pump);
  pump.Attach(&form);
  view.SetTimerInterval(10);
  view.SetTimerEnabled(true);

  // A signal that arrives while the loop waits ends the wait too.
  raise(SIGINT);
  EXPECT_EQ(0, RunConsoleLoop(view, form));
  EXPECT_EQ(1, form.stops);
  EXPECT_EQ(0, form.ticks);

  ConsoleView view2(out, clock);
  SignallingForm form2(view2, pump);
  pump.Attach(&form2);
  view2.SetTimerInterval(10);
  view2.SetTimerEnabled(true);
  EXPECT_EQ(0, RunConsoleLoop(view2, form2));
  EXPECT_EQ(3, form2.ticks);
  EXPECT_EQ(1, form2.stops);
  EXPECT_FALSE(WaitForStopSignal(std::chrono::milliseconds(0)));
}

}  // namespace
}  // namespace vantrel::console
