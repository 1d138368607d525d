#include "platform/winui/win32_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/win32/wide_text.h"
#include "platform/winui/win32_event_pump.h"

namespace vantrel::winui {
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

std::string Text(HWND window) {
  wchar_t text[4096] = L"";
  ::GetWindowTextW(window, text, 4096);
  return win32::Utf8FromWide(text);
}

RECT ClientPlace(HWND control) {
  RECT place{};
  ::GetWindowRect(control, &place);
  ::MapWindowPoints(HWND_DESKTOP, ::GetParent(control), reinterpret_cast<POINT*>(&place), 2);
  return place;
}

class Win32ViewTest : public ::testing::Test {
 protected:
  // A window whose minimise finds a tray (or not), with the recording form.
  void Make(bool tray = true) {
    view = std::make_unique<Win32View>([tray] { return tray; });
    if (!view->Created()) GTEST_SKIP() << "no desktop to make a window on (run with a display)";
    form = std::make_unique<RecordingForm>(*view);
  }
  HWND Control(const char* name) const { return view->Control(name); }
  void Pump() { pump.DoEvents(); }
  bool Visible() const { return ::IsWindowVisible(view->Window()) != FALSE; }

  std::unique_ptr<Win32View> view;
  std::unique_ptr<RecordingForm> form;
  Win32EventPump pump;
};

TEST_F(Win32ViewTest, StartsWithTheDesignLayout) {
  Make();
  if (!view->Created()) return;
  EXPECT_EQ("Vantrel", Text(view->Window()));
  RECT client{};
  ::GetClientRect(view->Window(), &client);
  EXPECT_EQ(337, client.right);
  EXPECT_EQ(116, client.bottom);
  const LONG style = ::GetWindowLongW(view->Window(), GWL_STYLE);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_TRUE(style & WS_SYSMENU);

  struct Place {
    const char* name;
    RECT rect;
  };
  const Place places[] = {{"labStat", {8, 8, 329, 41}}, {"labLocal", {8, 56, 329, 73}}, {"cmdStop", {112, 88, 233, 113}}};
  for (const auto& p : places) {
    SCOPED_TRACE(p.name);
    ASSERT_NE(nullptr, Control(p.name));
    const RECT got = ClientPlace(Control(p.name));
    EXPECT_EQ(p.rect.left, got.left);
    EXPECT_EQ(p.rect.top, got.top);
    EXPECT_EQ(p.rect.right, got.right);
    EXPECT_EQ(p.rect.bottom, got.bottom);
  }
  EXPECT_EQ("Ready", Text(Control("labStat")));
  EXPECT_TRUE(::GetWindowLongW(Control("labStat"), GWL_STYLE) & WS_BORDER);
  EXPECT_TRUE(::GetWindowLongW(Control("labStat"), GWL_STYLE) & SS_CENTER);
  EXPECT_EQ("", Text(Control("labLocal")));
  EXPECT_TRUE(::GetWindowLongW(Control("labLocal"), GWL_STYLE) & SS_CENTER);
  EXPECT_EQ("Stop Vantrel", Text(Control("cmdStop")));
  EXPECT_TRUE(::IsWindowEnabled(Control("cmdStop")));
  EXPECT_FALSE(Visible());
  EXPECT_FALSE(view->TrayIconShown());
  EXPECT_EQ(TrayIconKind::kIdle, view->CurrentIcon());
}

TEST_F(Win32ViewTest, ShowsTextsAsGiven) {
  Make();
  if (!view->Created()) return;
  view->ShowWindow();
  // "&" would underline the next letter of a label that took prefixes.
  const std::string texts[] = {"Connecting...", "Handling 2", "Brandmelder \xC3\x96lweg 3 \xE2\x80\x93 S\xC3\xBC" "d",
                               "R&D", ""};
  for (const auto& text : texts) {
    SCOPED_TRACE(text);
    view->SetStatus(text);
    view->SetLocalCaption("View At: " + text);
    view->SetCaption("Vantrel " + text);
    EXPECT_EQ(text, Text(Control("labStat")));
    EXPECT_EQ("View At: " + text, Text(Control("labLocal")));
    EXPECT_EQ("Vantrel " + text, Text(view->Window()));
    EXPECT_EQ("", view->ToolTip(Control("labStat")));
  }
  EXPECT_TRUE(::GetWindowLongW(Control("labStat"), GWL_STYLE) & SS_NOPREFIX);
  EXPECT_TRUE(::GetWindowLongW(Control("labLocal"), GWL_STYLE) & SS_NOPREFIX);
}

// The window keeps its one-line boxes: a long error is cut at its end, a long address in
// its middle, and either shows whole as the tool tip.
TEST_F(Win32ViewTest, LongTextsAreElidedWithTheWholeTextAsToolTip) {
  Make();
  if (!view->Created()) return;
  view->ShowWindow();
  const std::string long_error =
      "Slot 2 failed: cannot upload KXDEMOrecent.htm to ftp://web.example/site: the server refused "
      "the file (553 Could not create file)";
  const std::string long_address =
      "View At: http://www.example.org/a/very/long/path/to/the/public/site/of/the/centre?Vantrel=DEMO";
  const std::string ellipsis = "\xE2\x80\xA6";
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
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    HWND label = Control(c.status ? "labStat" : "labLocal");
    if (c.status) {
      view->SetStatus(c.text);
    } else {
      view->SetLocalCaption(c.text);
    }
    const std::string shown = Text(label);
    if (!c.elided) {
      EXPECT_EQ(c.text, shown);
      EXPECT_EQ("", view->ToolTip(label));
      continue;
    }
    EXPECT_EQ(c.text, view->ToolTip(label));
    const auto cut = shown.find(ellipsis);
    ASSERT_NE(std::string::npos, cut) << shown;
    const std::string before = shown.substr(0, cut);
    const std::string after = shown.substr(cut + ellipsis.size());
    EXPECT_TRUE(c.text.starts_with(before));
    if (c.status) {
      EXPECT_TRUE(after.empty()) << "elided at the end";
      EXPECT_TRUE(before.starts_with("Slot 2 failed"));
    } else {
      EXPECT_TRUE(c.text.ends_with(after)) << "elided in the middle";
      EXPECT_TRUE(after.ends_with("?Vantrel=DEMO")) << after;
      EXPECT_TRUE(before.starts_with("View At: http://"));
    }
  }
  // Back to a short text: the tool tip goes.
  view->SetStatus("Ready...");
  EXPECT_EQ("Ready...", Text(Control("labStat")));
  EXPECT_EQ("", view->ToolTip(Control("labStat")));
}

TEST_F(Win32ViewTest, ButtonAndCloseBoxAskTheFormToStopAndTheWindowStays) {
  enum class Way { kButton, kCloseBox };
  for (const Way first : {Way::kButton, Way::kCloseBox}) {
    SCOPED_TRACE(first == Way::kButton ? "button first" : "close box first");
    Make();
    if (!view->Created()) return;
    view->ShowWindow();
    view->AttachForm(*form);
    if (first == Way::kButton) {
      ::SendMessageW(Control("cmdStop"), BM_CLICK, 0, 0);
    } else {
      ::SendMessageW(view->Window(), WM_CLOSE, 0, 0);
    }
    Pump();
    EXPECT_EQ(1, form->stop_requests);
    EXPECT_TRUE(::IsWindow(view->Window()));
    EXPECT_TRUE(Visible());
    EXPECT_FALSE(::IsWindowEnabled(Control("cmdStop")));
    EXPECT_EQ("Waiting To Exit", Text(Control("cmdStop")));
    EXPECT_EQ("Finishing...", Text(Control("labStat")));

    // A second request through the close box still reaches the form, which changes nothing.
    ::SendMessageW(view->Window(), WM_CLOSE, 0, 0);
    Pump();
    EXPECT_EQ(2, form->stop_requests);
    EXPECT_TRUE(Visible());
    EXPECT_EQ("Waiting To Exit", Text(Control("cmdStop")));
  }
}

TEST_F(Win32ViewTest, StopBeforeTheFormIsAttachedIsPassedOnAttach) {
  Make();
  if (!view->Created()) return;
  ::SendMessageW(view->Window(), WM_CLOSE, 0, 0);
  EXPECT_EQ(0, form->stop_requests);
  view->AttachForm(*form);
  EXPECT_EQ(1, form->stop_requests);
  EXPECT_EQ("Waiting To Exit", Text(Control("cmdStop")));
}

TEST_F(Win32ViewTest, MinimisingHidesIntoTheTrayOnlyWhenThereIsOne) {
  for (const bool tray : {true, false}) {
    SCOPED_TRACE(tray ? "with a tray" : "without a tray");
    Make(tray);
    if (!view->Created()) return;
    view->SetTrayTip("Vantrel Is Idle");
    view->ShowWindow();
    ::ShowWindow(view->Window(), SW_MINIMIZE);
    Pump();
    EXPECT_TRUE(view->IsMinimized());
    EXPECT_EQ(!tray, Visible());
    EXPECT_EQ(tray, view->TrayIconShown());
    view->HideWindow();
    EXPECT_EQ(!tray, Visible()) << "hidden only when the tray can bring it back";
  }
}

// A notification area that does not take the icon (the shell still starting at log-on):
// the window is never hidden with no icon to bring it back. The icon is asked for again
// with the next tip; a taskbar that starts again takes it anew, and one that does not take
// it puts a hidden window back on the taskbar.
TEST_F(Win32ViewTest, TheWindowIsNeverHiddenWithoutItsTrayIcon) {
  // The shell's side of the icon; the window may outlive this test's body.
  struct Shell {
    bool icon = false;
    bool refuse = true;
  };
  auto shell = std::make_shared<Shell>();
  Win32View::TrayNotify notify = [shell](DWORD what, NOTIFYICONDATAW&) {
    switch (what) {
      case NIM_ADD:
        if (shell->icon || shell->refuse) return false;
        shell->icon = true;
        return true;
      case NIM_DELETE:
        shell->icon = false;
        return true;
      default:
        return shell->icon;
    }
  };
  view = std::make_unique<Win32View>([] { return true; }, notify);
  if (!view->Created()) GTEST_SKIP() << "no desktop to make a window on (run with a display)";
  const UINT taskbar_created = ::RegisterWindowMessageW(L"TaskbarCreated");
  view->ShowWindow();
  view->AddTrayIcon();
  view->HideWindow();
  Pump();
  EXPECT_FALSE(view->TrayIconShown());
  EXPECT_TRUE(Visible()) << "hidden with no icon to bring it back";
  ::ShowWindow(view->Window(), SW_MINIMIZE);
  Pump();
  EXPECT_TRUE(Visible()) << "minimised into a tray without its icon";

  shell->refuse = false;
  view->SetTrayTip("Vantrel Is Idle");
  EXPECT_TRUE(view->TrayIconShown());
  EXPECT_TRUE(shell->icon);
  view->HideWindow();
  EXPECT_FALSE(Visible());

  // A change of screen resolution: the same message, the icon still there.
  ::SendMessageW(view->Window(), taskbar_created, 0, 0);
  EXPECT_TRUE(view->TrayIconShown());
  EXPECT_FALSE(Visible());
  // The shell starts again and takes the icon anew.
  shell->icon = false;
  ::SendMessageW(view->Window(), taskbar_created, 0, 0);
  EXPECT_TRUE(view->TrayIconShown());
  EXPECT_TRUE(shell->icon);
  // It starts again and does not take it: the window comes back, minimised.
  shell->icon = false;
  shell->refuse = true;
  ::SendMessageW(view->Window(), taskbar_created, 0, 0);
  Pump();
  EXPECT_FALSE(view->TrayIconShown());
  EXPECT_TRUE(Visible());
  EXPECT_TRUE(view->IsMinimized());
}

// The tray icon's mouse messages: a left click or double click brings the window back; a
// right click only brings it to the front, and a hidden window stays hidden.
TEST_F(Win32ViewTest, TrayClicksRestoreTheWindowOnlyForTheLeftButton) {
  struct Case {
    const char* name;
    UINT mouse;
    bool shows;
  };
  const Case kCases[] = {{"left button released", WM_LBUTTONUP, true},
                         {"left double click", WM_LBUTTONDBLCLK, true},
                         {"right button released", WM_RBUTTONUP, false},
                         {"mouse move", WM_MOUSEMOVE, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Make();
    if (!view->Created()) return;
    view->ShowWindow();
    ::ShowWindow(view->Window(), SW_MINIMIZE);
    Pump();
    ASSERT_FALSE(Visible());
    ASSERT_TRUE(view->TrayIconShown());
    ::SendMessageW(view->Window(), Win32View::kTrayMessage, 1, c.mouse);
    Pump();
    EXPECT_EQ(c.shows, Visible());
    EXPECT_EQ(c.shows, !view->IsMinimized());
    // Back from the tray, the icon goes; a window still in the tray keeps it.
    EXPECT_EQ(!c.shows, view->TrayIconShown());
  }
}

TEST_F(Win32ViewTest, IconAndTipFollowAndQuitEndsEverything) {
  Make();
  if (!view->Created()) return;
  view->AttachForm(*form);
  view->SetTrayTip("Vantrel Is Running");
  view->AddTrayIcon();
  ASSERT_TRUE(view->TrayIconShown());
  view->SetIcon(TrayIconKind::kWorking);
  view->SetTrayTip("Vantrel Is Updating #2");
  EXPECT_EQ(TrayIconKind::kWorking, view->CurrentIcon());
  EXPECT_EQ("Vantrel Is Updating #2", view->TrayTip());
  EXPECT_NE(0, ::SendMessageW(view->Window(), WM_GETICON, ICON_SMALL, 0));
  EXPECT_TRUE(view->TimerRunning());

  view->Quit(7);
  EXPECT_TRUE(view->QuitRequested());
  EXPECT_EQ(7, view->ExitCode());
  EXPECT_FALSE(view->TrayIconShown());
  EXPECT_FALSE(view->TimerRunning());
  // Nothing reaches the form any more, and the icon stays away.
  ::SendMessageW(view->Window(), WM_TIMER, 1, 0);
  ::SendMessageW(view->Window(), WM_CLOSE, 0, 0);
  view->AddTrayIcon();
  EXPECT_EQ(0, form->ticks);
  EXPECT_EQ(0, form->stop_requests);
  EXPECT_FALSE(view->TrayIconShown());
}

// The tick sets its interval every time: that must not start the period over; a new one
// does, and a disabled timer does not run.
TEST_F(Win32ViewTest, Timer1RunsOnlyAttachedEnabledAndAboveZero) {
  Make();
  if (!view->Created()) return;
  EXPECT_FALSE(view->TimerRunning()) << "no form yet";
  view->SetTimerInterval(20);
  view->AttachForm(*form);
  EXPECT_TRUE(view->TimerRunning());
  const DWORD start = ::GetTickCount();
  while (form->ticks < 3 && ::GetTickCount() - start < 5000) {
    // Bounded: a timer that never fires must not leave the test waiting for a message.
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    Pump();
  }
  EXPECT_GE(form->ticks, 3);
  view->SetTimerEnabled(false);
  EXPECT_FALSE(view->TimerRunning());
  view->SetTimerEnabled(true);
  view->SetTimerInterval(0);
  EXPECT_FALSE(view->TimerRunning());
}

}  // namespace
}  // namespace vantrel::winui
