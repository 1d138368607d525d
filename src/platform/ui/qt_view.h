#pragma once
// The program's window: the status line labStat, the viewing address labLocal, the stop
// button cmdStop, Timer1 and the tray icon. It implements View for the form and turns the
// window's own events (stop button, close box, minimise, tray clicks, timer) into calls on
// the form's FormEvents.

#include <QIcon>
#include <QSystemTrayIcon>
#include <QWidget>
#include <functional>
#include <string>

#include "seams/view.h"

class QCloseEvent;
class QEvent;
class QLabel;
class QPushButton;
class QTimer;

namespace vantrel {

class QtView final : public QWidget, public View {
  Q_OBJECT

 public:
  // Whether a system tray is there to hide the window into; asked at each minimise, so a
  // tray host started after the program is still used.
  using TrayProbe = std::function<bool()>;

  // Needs a QApplication. The window starts hidden with its design settings: caption
  // "Vantrel", status "Ready", the idle icon, Timer1 at 2000 ms and enabled (it runs once a
  // form is attached).
  explicit QtView(TrayProbe tray_available = &QSystemTrayIcon::isSystemTrayAvailable);
  ~QtView() override;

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
  // A shown tray icon follows at once.
  void SetTrayTip(const std::string& tip) override;
  void AddTrayIcon() override;
  void RemoveTrayIcon() override;
  bool IsMinimized() const override;
  void ShowWindow() override;
  // Hides the window only when a system tray is there to bring it back from.
  void HideWindow() override;
  void ShowStopPending() override;
  // Setting the interval Timer1 already has leaves its running period alone.
  void SetTimerInterval(int milliseconds) override;
  void SetTimerEnabled(bool enabled) override;
  // Stops Timer1, removes the tray icon and ends the running event loop with |exit_code|
  // (QCoreApplication::exit). Afterwards no event of the window reaches the form.
  void Quit(int exit_code) override;

  // A stop request from outside the window (a signal), passed on as the stop button does;
  // kept until a form is attached, dropped after Quit.
  void PassStopRequest();

  bool QuitRequested() const { return quit_requested_; }
  int ExitCode() const { return exit_code_; }

  // What the tray shows now, for the demo's log and for checks.
  bool TrayIconShown() const;
  std::string TrayTip() const;
  TrayIconKind CurrentIcon() const { return icon_kind_; }

  // The picture of each icon kind.
  static QIcon IconPicture(TrayIconKind icon);

 public slots:
  // A click on the tray icon: left or double click restores the window; a right click
  // only raises it, so a hidden window stays hidden.
  void OnTrayActivated(QSystemTrayIcon::ActivationReason reason);

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  static void ShowElided(QLabel* label, const std::string& text, Qt::TextElideMode mode);
  void OnStopClicked();
  void OnTimer();
  // Runs Timer1 when a form is attached, it is enabled, its interval is above 0 and no Quit
  // came; stops it otherwise. |restart| starts a running timer's interval over.
  void ArmTimer(bool restart);

  TrayProbe tray_available_;
  QLabel* labStat;
  QLabel* labLocal;
  QPushButton* cmdStop;
  QTimer* Timer1;
  QSystemTrayIcon* tray_;
  TrayIconKind icon_kind_ = TrayIconKind::kIdle;
  FormEvents* form_ = nullptr;
  bool timer_enabled_ = true;
  bool stop_pending_delivery_ = false;
  bool quit_requested_ = false;
  int exit_code_ = 0;
};

}  // namespace vantrel
