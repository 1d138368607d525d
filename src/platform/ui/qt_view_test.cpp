#include "platform/ui/qt_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTextDocument>
#include <QTimer>
#include <memory>
#include <string>

#include "support/qt_test_app.h"

namespace vantrel {
namespace {

// Stands in for the form: counts what reaches it and answers a stop request the way the
// form does (the first one shows the pending stop, later ones change nothing).
class RecordingForm final : public FormEvents {
 public:
  explicit RecordingForm(View& view) : view_(view) {}
  void Timer1_Timer() override {
    ++ticks;
    if (quit_on_tick) view_.Quit(quit_code);
  }
  void RequestStop() override {
    ++stop_requests;
    if (bExit) return;
    bExit = true;
    view_.ShowStopPending();
    view_.SetStatus("Finishing...");
  }
  int ticks = 0;
  int stop_requests = 0;
  bool bExit = false;
  bool quit_on_tick = false;
  int quit_code = 0;

 private:
  View& view_;
};

class QtViewTest : public ::testing::Test {
 protected:
  QtViewTest() { test_support::TestApp(); }

  // A window whose minimise finds a tray (or not), with the recording form attached.
  void Make(bool tray = true) {
    view = std::make_unique<QtView>([tray] { return tray; });
    form = std::make_unique<RecordingForm>(*view);
  }
  QLabel* Label(const char* name) const { return view->findChild<QLabel*>(name); }
  QPushButton* StopButton() const { return view->findChild<QPushButton*>("cmdStop"); }
  static void Pump() { QCoreApplication::processEvents(); }

  // Runs the event loop until the view quits; gives up with 99 after five seconds.
  int RunUntilQuit() {
    QObject guard;
    QTimer::singleShot(5000, &guard, [] { QCoreApplication::exit(99); });
    return QApplication::exec();
  }

  std::unique_ptr<QtView> view;
  std::unique_ptr<RecordingForm> form;
};

TEST_F(QtViewTest, StartsWithTheDesignLayout) {
  Make();
  EXPECT_EQ("Vantrel", view->windowTitle().toStdString());
  EXPECT_EQ(QSize(337, 116), view->size());
  EXPECT_FALSE(view->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(view->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(view->windowFlags() & Qt::WindowCloseButtonHint);

  struct Place {
    const char* name;
    QRect rect;
  };
  const Place places[] = {{"labStat", {8, 8, 321, 33}},
                          {"labLocal", {8, 56, 321, 17}},
                          {"cmdStop", {112, 88, 121, 25}}};
  for (const auto& p : places) {
    SCOPED_TRACE(p.name);
    const auto* widget = view->findChild<QWidget*>(p.name);
    ASSERT_NE(nullptr, widget);
    EXPECT_EQ(p.rect, widget->geometry());
  }

  EXPECT_EQ("Ready", Label("labStat")->text().toStdString());
  EXPECT_EQ(QFrame::Box, Label("labStat")->frameShape());
  EXPECT_TRUE(Label("labStat")->alignment() & Qt::AlignHCenter);
  EXPECT_EQ("", Label("labLocal")->text().toStdString());
  EXPECT_TRUE(Label("labLocal")->alignment() & Qt::AlignHCenter);
  EXPECT_EQ("Stop Vantrel", StopButton()->text().toStdString());
  EXPECT_TRUE(StopButton()->isEnabled());
  EXPECT_FALSE(view->isVisible());
  EXPECT_FALSE(view->TrayIconShown());
}

TEST_F(QtViewTest, ShowsTextsAsGiven) {
  Make();
  view->show();
  const std::string texts[] = {"Connecting...", "Handling 2", "Brandmelder Ölweg 3 – Süd", ""};
  for (const auto& text : texts) {
    SCOPED_TRACE(text);
    view->SetStatus(text);
    view->SetLocalCaption("View At: " + text);
    view->SetCaption("Vantrel " + text);
    EXPECT_EQ(text, Label("labStat")->text().toStdString());
    EXPECT_EQ("View At: " + text, Label("labLocal")->text().toStdString());
    EXPECT_EQ("Vantrel " + text, view->windowTitle().toStdString());
  }
}

// The window keeps its one-line boxes: a long error is cut at its end, a long address in
// its middle, and either shows whole as the tool tip.
TEST_F(QtViewTest, LongTextsAreElidedWithTheWholeTextAsToolTip) {
  Make();
  view->show();
  const std::string long_error =
      "Slot 2 failed: cannot upload KXDEMOrecent.htm to ftp://web.example/site: the server refused "
      "the file (553 Could not create file)";
  const std::string long_address =
      "View At: "
      "http://www.example.org/a/very/long/path/to/the/public/site/of/the/centre?Vantrel=DEMO";
  const QString ellipsis(QChar(0x2026));
  struct Case {
    const char* name;
    std::string text;
    bool status;  // labStat, else labLocal
    bool elided;
  };
  const Case kCases[] = {
      {"short status", "Handling 2", true, false},
      {"long status", long_error, true, true},
      {"short address", "View At: http://x/?Vantrel=A", false, false},
      {"long address", long_address, false, true},
      {"markup is text", "<b>bold</b> <img src=x>", true, false},
      {"long markup is text",
       "Slot 2 failed: <font color=red size=7>SITE MOVED</font> " + long_error, true, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    QLabel* label = Label(c.status ? "labStat" : "labLocal");
    if (c.status) {
      view->SetStatus(c.text);
    } else {
      view->SetLocalCaption(c.text);
    }
    const QString full = QString::fromStdString(c.text);
    const QString shown = label->text();
    EXPECT_EQ(Qt::PlainText, label->textFormat());
    EXPECT_FALSE(label->wordWrap());
    EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->contentsRect().width());
    if (!c.elided) {
      EXPECT_EQ(full, shown);
      EXPECT_TRUE(label->toolTip().isEmpty());
      continue;
    }
    QTextDocument tip;
    tip.setHtml(label->toolTip());
    EXPECT_EQ(full, tip.toPlainText()) << label->toolTip().toStdString();
    ASSERT_TRUE(shown.contains(ellipsis)) << shown.toStdString();
    const QString before = shown.left(shown.indexOf(ellipsis));
    const QString after = shown.mid(shown.indexOf(ellipsis) + 1);
    EXPECT_TRUE(full.startsWith(before));
    if (c.status) {
      EXPECT_TRUE(after.isEmpty()) << "elided at the end";
      EXPECT_TRUE(before.startsWith("Slot 2 failed"));
    } else {
      EXPECT_FALSE(after.isEmpty()) << "elided in the middle";
      EXPECT_TRUE(full.endsWith(after));
      EXPECT_TRUE(after.endsWith("?Vantrel=DEMO"));
      EXPECT_TRUE(before.startsWith("View At: http://"));
    }
  }
  // Back to a short text: the tool tip goes.
  view->SetStatus("Ready...");
  EXPECT_EQ("Ready...", Label("labStat")->text().toStdString());
  EXPECT_TRUE(Label("labStat")->toolTip().isEmpty());
}

// The tick sets 15000 ms every time: that must not start the period over, or every tick
// comes later by the time the one before it took.
TEST_F(QtViewTest, SettingTheSameIntervalKeepsTheTimersPeriod) {
  Make();
  auto* timer = view->findChild<QTimer*>("Timer1");
  ASSERT_NE(nullptr, timer);
  EXPECT_EQ(Qt::PreciseTimer, timer->timerType());
  view->SetTimerInterval(5000);
  view->AttachForm(*form);
  ASSERT_TRUE(timer->isActive());
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  view->SetTimerInterval(5000);
  EXPECT_TRUE(timer->isActive());
  EXPECT_LE(timer->remainingTime(), 4750);
  view->SetTimerInterval(6000);
  EXPECT_GT(timer->remainingTime(), 5000) << "a new interval starts over";
  EXPECT_EQ(0, form->ticks);
}

TEST_F(QtViewTest, ButtonAndCloseBoxAskTheFormToStopAndTheWindowStays) {
  enum class Way { kButton, kCloseBox };
  for (const Way first : {Way::kButton, Way::kCloseBox}) {
    SCOPED_TRACE(first == Way::kButton ? "button first" : "close box first");
    Make();
    view->show();
    view->AttachForm(*form);
    if (first == Way::kButton) {
      StopButton()->click();
    } else {
      EXPECT_FALSE(view->close());
    }
    Pump();
    EXPECT_EQ(1, form->stop_requests);
    EXPECT_TRUE(view->isVisible());
    EXPECT_FALSE(StopButton()->isEnabled());
    EXPECT_EQ("Waiting To Exit", StopButton()->text().toStdString());
    EXPECT_EQ("Finishing...", Label("labStat")->text().toStdString());

    // A second request (the button is disabled now, the close box is not) still reaches
    // the form, which changes nothing: the window looks the same.
    const QImage before = view->grab().toImage();
    StopButton()->click();
    EXPECT_FALSE(view->close());
    Pump();
    EXPECT_EQ(2, form->stop_requests);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(before, view->grab().toImage());
  }
}

TEST_F(QtViewTest, StopBeforeTheFormIsAttachedIsPassedOnAttach) {
  Make();
  view->show();
  EXPECT_FALSE(view->close());
  EXPECT_EQ(0, form->stop_requests);
  view->AttachForm(*form);
  EXPECT_EQ(1, form->stop_requests);
  EXPECT_EQ("Waiting To Exit", StopButton()->text().toStdString());
}

TEST_F(QtViewTest, MinimisingHidesIntoTheTrayOnlyWhenThereIsOne) {
  for (const bool tray : {true, false}) {
    SCOPED_TRACE(tray ? "with a tray" : "without a tray");
    Make(tray);
    view->show();
    view->showMinimized();
    Pump();
    EXPECT_TRUE(view->IsMinimized());
    EXPECT_EQ(!tray, view->isVisible());
    EXPECT_EQ(tray, view->TrayIconShown());
  }
}

// Start-up shows the window, adds the tray icon and hides the window: without a tray the
// window must stay, or the program would run with nothing on screen and no way to stop it.
TEST_F(QtViewTest, StartUpHidesTheWindowOnlyWhenThereIsATray) {
  for (const bool tray : {true, false}) {
    SCOPED_TRACE(tray ? "with a tray" : "without a tray");
    Make(tray);
    view->AttachForm(*form);
    view->ShowWindow();
    view->AddTrayIcon();
    view->HideWindow();
    Pump();
    EXPECT_EQ(!tray, view->isVisible());
    EXPECT_FALSE(view->IsMinimized());
  }
}

TEST_F(QtViewTest, TrayClicksRestoreOrOnlyRaise) {
  enum class Start { kHiddenAfterStartUp, kMinimisedIntoTray };
  struct Case {
    const char* name;
    Start start;
    QSystemTrayIcon::ActivationReason reason;
    bool want_visible;
    bool want_minimized;
    bool want_tray_icon;
  };
  const Case cases[] = {
      {"left click after start-up", Start::kHiddenAfterStartUp, QSystemTrayIcon::Trigger, true,
       false, true},
      {"left click from the tray", Start::kMinimisedIntoTray, QSystemTrayIcon::Trigger, true, false,
       false},
      {"double click from the tray", Start::kMinimisedIntoTray, QSystemTrayIcon::DoubleClick, true,
       false, false},
      {"right click after start-up", Start::kHiddenAfterStartUp, QSystemTrayIcon::Context, false,
       false, true},
      {"right click in the tray", Start::kMinimisedIntoTray, QSystemTrayIcon::Context, false, true,
       true},
      {"middle click", Start::kMinimisedIntoTray, QSystemTrayIcon::MiddleClick, false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Make();
    view->AttachForm(*form);
    // Start-up shows the window, adds the icon and hides the window in its normal state.
    view->ShowWindow();
    view->SetTrayTip("Vantrel Is Running");
    view->AddTrayIcon();
    view->HideWindow();
    if (c.start == Start::kMinimisedIntoTray) {
      view->showNormal();
      view->showMinimized();
    }
    Pump();
    ASSERT_FALSE(view->isVisible());

    view->OnTrayActivated(c.reason);
    Pump();
    EXPECT_EQ(c.want_visible, view->isVisible());
    EXPECT_EQ(c.want_minimized, view->IsMinimized());
    EXPECT_EQ(c.want_tray_icon, view->TrayIconShown());
    EXPECT_EQ(0, form->stop_requests);
  }
}

TEST_F(QtViewTest, IconAndTipReachWindowAndTray) {
  Make();
  const QImage idle = QtView::IconPicture(TrayIconKind::kIdle).pixmap(32).toImage();
  const QImage working = QtView::IconPicture(TrayIconKind::kWorking).pixmap(32).toImage();
  const QImage failed = QtView::IconPicture(TrayIconKind::kFailed).pixmap(32).toImage();
  ASSERT_FALSE(idle.isNull());
  ASSERT_FALSE(working.isNull());
  ASSERT_FALSE(failed.isNull());
  ASSERT_NE(idle, working);
  ASSERT_NE(failed, idle);
  ASSERT_NE(failed, working);

  view->SetTrayTip("Vantrel Is Running");
  view->AddTrayIcon();
  EXPECT_TRUE(view->TrayIconShown());
  EXPECT_EQ("Vantrel Is Running", view->TrayTip());
  EXPECT_EQ(idle, view->windowIcon().pixmap(32).toImage());

  struct Step {
    TrayIconKind icon;
    const char* tip;
  };
  const Step steps[] = {{TrayIconKind::kWorking, "Vantrel Is Updating #1"},
                        {TrayIconKind::kWorking, "Vantrel Is Updating #7"},
                        {TrayIconKind::kFailed, "Vantrel Is Idle, Last Update Failed"},
                        {TrayIconKind::kIdle, "Vantrel Is Idle"}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.tip);
    view->SetIcon(s.icon);
    view->SetTrayTip(s.tip);
    const QImage& want = s.icon == TrayIconKind::kWorking  ? working
                         : s.icon == TrayIconKind::kFailed ? failed
                                                           : idle;
    EXPECT_EQ(want, view->windowIcon().pixmap(32).toImage());
    EXPECT_EQ(s.icon, view->CurrentIcon());
    EXPECT_EQ(s.tip, view->TrayTip());
    EXPECT_TRUE(view->TrayIconShown());
  }
  view->RemoveTrayIcon();
  EXPECT_FALSE(view->TrayIconShown());
}

TEST_F(QtViewTest, Timer1RunsWithItsSettingsOnceTheFormIsAttached) {
  Make();
  const auto* timer = view->findChild<QTimer*>("Timer1");
  ASSERT_NE(nullptr, timer);
  EXPECT_EQ(2000, timer->interval());
  EXPECT_FALSE(timer->isActive());  // no form yet
  view->AttachForm(*form);
  EXPECT_TRUE(timer->isActive());

  view->SetTimerEnabled(false);
  view->SetTimerInterval(15000);
  EXPECT_FALSE(timer->isActive());
  EXPECT_EQ(15000, timer->interval());
  view->SetTimerInterval(5);
  view->SetTimerEnabled(true);
  form->quit_on_tick = true;
  form->quit_code = 4;
  EXPECT_EQ(4, RunUntilQuit());
  EXPECT_EQ(1, form->ticks);
}

TEST_F(QtViewTest, QuitEndsTheLoopRemovesTheIconAndSilencesTheWindow) {
  Make();
  view->show();
  view->AddTrayIcon();
  view->SetTimerInterval(1);
  view->AttachForm(*form);
  form->quit_on_tick = true;
  form->quit_code = 3;
  EXPECT_EQ(3, RunUntilQuit());
  EXPECT_TRUE(view->QuitRequested());
  EXPECT_FALSE(view->TrayIconShown());

  // Nothing more reaches the form: not Timer1, not a stop, not a re-enabled timer.
  view->SetTimerEnabled(true);
  view->AddTrayIcon();
  StopButton()->click();
  view->close();
  QObject guard;
  QTimer::singleShot(50, &guard, [] { QCoreApplication::exit(0); });
  QApplication::exec();
  EXPECT_EQ(1, form->ticks);
  EXPECT_EQ(0, form->stop_requests);
  EXPECT_FALSE(view->TrayIconShown());
}

}  // namespace
}  // namespace vantrel
