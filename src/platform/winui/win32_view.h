#pragma once
// The program's window on Windows, a native Win32 window: the status line labStat, the
// viewing address labLocal, the stop button cmdStop, Timer1 and the notification-area (tray)
// icon. It implements View for the form and turns the window's own events (stop button,
// close box, minimise, tray clicks, timer, the end of the session) into calls on the form's
// FormEvents. It behaves as the Qt window does on Linux.
//
// Part of the Windows build only. Everything runs on the thread that made the window.

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <functional>
#include <string>

#include "seams/view.h"

namespace vantrel::winui {

class Win32View final : public View {
 public:
  // Whether a notification area is there to hide the window into; asked at each minimise.
  using TrayProbe = std::function<bool()>;
  // The Windows shell's notification area (the taskbar window), also Wine's.
  static bool TrayHostPresent();
  // How the tray icon is added, changed and deleted: Shell_NotifyIconW, or a stand-in that
  // fails as a shell still starting up does.
  using TrayNotify = std::function<bool(DWORD what, NOTIFYICONDATAW& data)>;

  // The window starts hidden with its design settings: caption "Vantrel", status "Ready",
  // the idle icon, Timer1 at 2000 ms and enabled (it runs once a form is attached). Fails
  // (Created() false) when the system gives no window, as without a desktop.
  explicit Win32View(TrayProbe tray_available = &TrayHostPresent, TrayNotify notify = {});
  ~Win32View() override;
  Win32View(const Win32View&) = delete;
  Win32View& operator=(const Win32View&) = delete;

  bool Created() const { return window_ != nullptr; }

  // From now on the window's events reach |form|; starts Timer1 if it is enabled. A stop
  // request that came before is passed on now. |form| must outlive the window or the Quit.
  void AttachForm(FormEvents& form);

  // One line, elided at the end when it does not fit; the whole text is then its tool tip.
  void SetStatus(const std::string& text) override;
  // Elided in the middle when it does not fit, the whole address as the tool tip.
  void SetLocalCaption(const std::string& text) override;
  void SetCaption(const std::string& text) override;
  // Changes the window icon and the tray icon's picture; a shown tray icon follows at once.
  void SetIcon(TrayIconKind icon) override;
  // A shown tray icon follows at once; a tip longer than the tray takes is cut.
  void SetTrayTip(const std::string& tip) override;
  // An icon the shell did not take (it may still be starting at log-on) is asked for again
  // with every change of icon or tip, and when the shell's taskbar (re)starts.
  void AddTrayIcon() override;
  void RemoveTrayIcon() override;
  bool IsMinimized() const override;
  void ShowWindow() override;
  // Hides the window only when a notification area is there and holds the icon that brings
  // it back.
  void HideWindow() override;
  void ShowStopPending() override;
  // Setting the interval Timer1 already has leaves its running period alone.
  void SetTimerInterval(int milliseconds) override;
  void SetTimerEnabled(bool enabled) override;
  // Stops Timer1, removes the tray icon and ends the message loop of the front end with
  // |exit_code|. Afterwards no event of the window reaches the form.
  void Quit(int exit_code) override;

  // A stop request from outside the window (Ctrl+C of the console), passed on as the stop
  // button does; kept until a form is attached, dropped after Quit.
  void PassStopRequest();
  // Calls |poll| every |milliseconds| while the message loop runs (also inside a busy
  // cycle's event runs).
  void SetPoll(std::function<void()> poll, int milliseconds);

  bool QuitRequested() const { return quit_requested_; }
  int ExitCode() const { return exit_code_; }

  // What the window and the tray show now, for the log and for checks.
  HWND Window() const { return window_; }
  // The control of that name: "labStat", "labLocal", "cmdStop"; nullptr for another name.
  HWND Control(const std::string& name) const;
  // The tool tip of labStat or labLocal; empty when its text is shown whole.
  std::string ToolTip(HWND control) const;
  bool TrayIconShown() const { return tray_shown_; }
  std::string TrayTip() const { return tray_tip_; }
  TrayIconKind CurrentIcon() const { return icon_kind_; }
  bool TimerRunning() const { return timer_running_; }

  // The message that the tray icon sends its clicks with; the mouse message is lParam.
  static constexpr UINT kTrayMessage = WM_APP + 1;

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
  void OnTrayClick(UINT mouse_message);
  void ShowElided(HWND label, const std::string& text, bool middle);
  bool TrayCall(DWORD what);
  // The icon the form asked for, when the shell has not got it: asked for again.
  void RetryTrayIcon();
  // Runs Timer1 when a form is attached, it is enabled, its interval is above 0 and no Quit
  // came; stops it otherwise. |restart| starts a running timer's interval over.
  void ArmTimer(bool restart);

  TrayProbe tray_available_;
  TrayNotify notify_;
  HWND window_ = nullptr;
  HWND labStat = nullptr;
  HWND labLocal = nullptr;
  HWND cmdStop = nullptr;
  HWND tips_ = nullptr;
  HFONT font_ = nullptr;
  UINT taskbar_created_ = 0;
  TrayIconKind icon_kind_ = TrayIconKind::kIdle;
  std::string tray_tip_;
  bool tray_shown_ = false;
  bool tray_wanted_ = false;  // from AddTrayIcon until RemoveTrayIcon
  bool minimized_ = false;
  FormEvents* form_ = nullptr;
  int interval_ms_ = 2000;
  bool timer_enabled_ = true;
  bool timer_running_ = false;
  std::function<void()> poll_;
  bool stop_pending_delivery_ = false;
  bool quit_requested_ = false;
  int exit_code_ = 0;
};

}  // namespace vantrel::winui
