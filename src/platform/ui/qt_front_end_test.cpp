/*
 * Checks the test for a usable display, then runs the real event loop with small forms that count
 * what reaches them. Each loop test keeps its form in a variable outside the RunQtFrontEnd call,
 * because the loop uses the form until it returns and the counters are read afterwards. The exit
 * code tells what ended the run; 99 comes from a ten-second timer that keeps a loop nobody quits
 * from hanging the tests.
 */
#include "platform/ui/qt_front_end.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "support/qt_test_app.h"

namespace vantrel {
namespace {

TEST(QtCanShowWindow, NeedsAPlatformOrADisplay) {
  struct Case {
    const char* qpa;
    const char* display;
    const char* wayland;
    bool want;
  };
  // One non-empty value is enough, whichever it is; only three empty ones give false.
  const Case cases[] = {{"", "", "", false},
                        {"offscreen", "", "", true},
                        {"", ":0", "", true},
                        {"", "", "wayland-0", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.qpa << "|" << c.display << "|" << c.wayland);
    EXPECT_EQ(c.want, QtCanShowWindow(c.qpa, c.display, c.wayland));
  }
}

// Builds on the window it is given and quits on the first tick, or at once.
class QuittingForm final : public FormEvents {
 public:
  QuittingForm(View& view, EventPump& pump) : view_(view), pump_(pump) {}
  // The tick, the stop request and the start-up quit with 5, 6 and 7, so the returned code shows
  // which of them ran.
  void Timer1_Timer() override {
    ++ticks;
    view_.Quit(5);
  }
  void RequestStop() override {
    ++stop_requests;
    view_.Quit(6);
  }
  void Form_Load(bool quit_at_once) {
    view_.ShowWindow();
    view_.SetCaption("Vantrel 1.0.0");
    pump_.DoEvents();
    if (quit_at_once) view_.Quit(7);
  }
  int ticks = 0;
  int stop_requests = 0;

 private:
  View& view_;
  EventPump& pump_;
};

TEST(RunQtFrontEnd, BuildsTheFormAndRunsUntilQuit) {
  test_support::TestApp();
  for (const bool quit_at_once : {false, true}) {
    SCOPED_TRACE(quit_at_once ? "quit during start-up" : "quit on the first tick");
    QObject guard;
    // The timer is bound to |guard|, so it dies with this pass and cannot end the loop of the next
    // one.
    QTimer::singleShot(10000, &guard, [] { QCoreApplication::exit(99); });
    std::unique_ptr<QuittingForm> form;
    std::string caption;
    int argc = 1;
    char name[] = "vantrel";
    char* argv[] = {name, nullptr};
    const int code = RunQtFrontEnd(argc, argv, [&](View& view, EventPump& pump) -> FormEvents& {
      form = std::make_unique<QuittingForm>(view, pump);
      form->Form_Load(quit_at_once);
      // The caption is read inside the builder because the window is a local of RunQtFrontEnd and
      // is gone once that returns.
      for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible()) caption = window->windowTitle().toStdString();
      }
      return *form;
    });
    EXPECT_EQ(quit_at_once ? 7 : 5, code);
    // A quit during start-up returns before the event loop is entered, so no tick can arrive.
    EXPECT_EQ(quit_at_once ? 0 : 1, form->ticks);
    EXPECT_EQ("Vantrel 1.0.0", caption);
  }
}

TEST(RunQtFrontEnd, AStopSignalReachesTheFormAsAStopRequest) {
  test_support::TestApp();
  QObject guard;
  QTimer::singleShot(10000, &guard, [] { QCoreApplication::exit(99); });
  std::unique_ptr<QuittingForm> form;
  int polls = 0;
  int argc = 1;
  char name[] = "vantrel";
  char* argv[] = {name, nullptr};
  const int code = RunQtFrontEnd(
      argc, argv,
      [&](View& view, EventPump& pump) -> FormEvents& {
        form = std::make_unique<QuittingForm>(view, pump);
        // With Timer1 off, only the stop poll can end the loop before the guard does.
        view.SetTimerEnabled(false);
        return *form;
      },
      [&] { return ++polls == 2; });
  EXPECT_EQ(6, code);
  EXPECT_EQ(2, polls);
  EXPECT_EQ(1, form->stop_requests);
  // RequestStop has already quit, so the tick that normally follows a stop request is left out.
  EXPECT_EQ(0, form->ticks);
}

// As the real form does: a stop request only sets the flag; the next tick ends the program.
class FlagForm final : public FormEvents {
 public:
  explicit FlagForm(View& view) : view_(view) {}
  void Timer1_Timer() override {
    ++ticks;
    if (bExit) view_.Quit(0);
  }
  void RequestStop() override { bExit = true; }
  bool bExit = false;
  int ticks = 0;

 private:
  View& view_;
};

TEST(RunQtFrontEnd, AStopSignalWhileIdleEndsWithoutWaitingForTheTimer) {
  test_support::TestApp();
  QObject guard;
  QTimer::singleShot(10000, &guard, [] { QCoreApplication::exit(99); });
  std::unique_ptr<FlagForm> form;
  int argc = 1;
  char name[] = "vantrel";
  char* argv[] = {name, nullptr};
  const int code = RunQtFrontEnd(
      argc, argv,
      [&](View& view, EventPump&) -> FormEvents& {
        form = std::make_unique<FlagForm>(view);
        view.SetTimerInterval(600000);  // Timer1 would not come within the test's bound
        return *form;
      },
      [] { return true; });
  EXPECT_EQ(0, code);
  EXPECT_TRUE(form->bExit);
  // The single tick is the one sent right after the stop request; it finds bExit set and quits
  // with 0.
  EXPECT_EQ(1, form->ticks);
}

}  // namespace
}  // namespace vantrel
