#include "platform/ui/qt_view.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <QWindowStateChangeEvent>
#include <algorithm>
#include <utility>

// The icons live in a static library, whose resource initialiser the linker would drop.
static void InitVantrelIcons() { Q_INIT_RESOURCE(icons); }

namespace vantrel {
namespace {

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The form was laid out in twips; at 15 twips a pixel these are its pixel places.
constexpr QSize kClientSize{337, 116};
constexpr QRect kLabStat{8, 8, 321, 33};
constexpr QRect kLabLocal{8, 56, 321, 17};
constexpr QRect kCmdStop{112, 88, 121, 25};
constexpr int kTimer1DesignInterval = 2000;

}  // namespace

QtView::QtView(TrayProbe tray_available)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      tray_available_(std::move(tray_available)) {
  InitVantrelIcons();
  setObjectName("frmVantrelP");
  setWindowTitle("Vantrel");
  setFixedSize(kClientSize);

  labStat = new QLabel("Ready", this);
  labStat->setObjectName("labStat");
  labStat->setGeometry(kLabStat);
  labStat->setFrameStyle(QFrame::Box | QFrame::Plain);
  labStat->setLineWidth(1);
  labStat->setAlignment(Qt::AlignCenter);
  // One line: texts from the database are shown as they are, never as markup.
  labStat->setWordWrap(false);
  labStat->setTextFormat(Qt::PlainText);

  labLocal = new QLabel(this);
  labLocal->setObjectName("labLocal");
  labLocal->setGeometry(kLabLocal);
  labLocal->setAlignment(Qt::AlignCenter);
  labLocal->setTextFormat(Qt::PlainText);

  cmdStop = new QPushButton("Stop Vantrel", this);
  cmdStop->setObjectName("cmdStop");
  cmdStop->setGeometry(kCmdStop);
  connect(cmdStop, &QPushButton::clicked, this, &QtView::OnStopClicked);

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(kTimer1DesignInterval);
  // A coarse timer may fire up to 5 % early or late; the ticks keep to their period.
  Timer1->setTimerType(Qt::PreciseTimer);
  connect(Timer1, &QTimer::timeout, this, &QtView::OnTimer);

  const QIcon idle = IconPicture(TrayIconKind::kIdle);
  setWindowIcon(idle);
  tray_ = new QSystemTrayIcon(idle, this);
  connect(tray_, &QSystemTrayIcon::activated, this, &QtView::OnTrayActivated);
}

QtView::~QtView() = default;

void QtView::AttachForm(FormEvents& form) {
  form_ = &form;
  ArmTimer(false);
  if (stop_pending_delivery_) {
    stop_pending_delivery_ = false;
    PassStopRequest();
  }
}

// A text wider than its label is elided and shown whole in the label's tool tip. Qt takes a
// tool tip that looks like markup as rich text, and these texts quote the database: the tip
// is always rich text, with the text escaped and on one line.
void QtView::ShowElided(QLabel* label, const std::string& text, Qt::TextElideMode mode) {
  const QString full = FromUtf8(text);
  const QString shown = label->fontMetrics().elidedText(full, mode, label->contentsRect().width());
  label->setText(shown);
  label->setToolTip(
      shown == full ? QString() : "<p style=\"white-space:pre\">" + full.toHtmlEscaped() + "</p>");
}

void QtView::SetStatus(const std::string& text) {
  ShowElided(labStat, text, Qt::ElideRight);
  labStat->repaint();
}

void QtView::SetLocalCaption(const std::string& text) { ShowElided(labLocal, text, Qt::ElideMiddle); }

void QtView::SetCaption(const std::string& text) { setWindowTitle(FromUtf8(text)); }

void QtView::SetIcon(TrayIconKind icon) {
  icon_kind_ = icon;
  const QIcon picture = IconPicture(icon);
  setWindowIcon(picture);
  tray_->setIcon(picture);
}

void QtView::SetTrayTip(const std::string& tip) { tray_->setToolTip(FromUtf8(tip)); }

void QtView::AddTrayIcon() {
  if (!quit_requested_) tray_->show();
}

void QtView::RemoveTrayIcon() { tray_->hide(); }

bool QtView::IsMinimized() const { return isMinimized(); }

void QtView::ShowWindow() { show(); }

void QtView::HideWindow() {
  // Without a tray there would be no way back to a hidden window: it stays in view.
  if (!tray_available_ || !tray_available_()) return;
  hide();
}

void QtView::ShowStopPending() {
  cmdStop->setEnabled(false);
  cmdStop->setText("Waiting To Exit");
  cmdStop->repaint();
}

// The tick sets its interval every time; only a new value starts the period over, so the
// ticks keep their place instead of drifting by the time each tick takes.
void QtView::SetTimerInterval(int milliseconds) {
  milliseconds = std::max(milliseconds, 0);
  // QTimer::setInterval starts a running timer over even with the same value.
  const bool changed = milliseconds != Timer1->interval();
  if (changed) Timer1->setInterval(milliseconds);
  ArmTimer(changed);
}

void QtView::SetTimerEnabled(bool enabled) {
  timer_enabled_ = enabled;
  ArmTimer(false);
}

void QtView::Quit(int exit_code) {
  quit_requested_ = true;
  exit_code_ = exit_code;
  Timer1->stop();
  tray_->hide();
  QCoreApplication::exit(exit_code);
}

bool QtView::TrayIconShown() const { return tray_->isVisible(); }

std::string QtView::TrayTip() const { return tray_->toolTip().toStdString(); }

QIcon QtView::IconPicture(TrayIconKind icon) {
  InitVantrelIcons();
  switch (icon) {
    case TrayIconKind::kWorking: return QIcon(":/vantrel/icons/working.png");
    case TrayIconKind::kFailed: return QIcon(":/vantrel/icons/failed.png");
    case TrayIconKind::kIdle: break;
  }
  return QIcon(":/vantrel/icons/idle.png");
}

void QtView::OnTrayActivated(QSystemTrayIcon::ActivationReason reason) {
  switch (reason) {
    case QSystemTrayIcon::Trigger:
    case QSystemTrayIcon::DoubleClick:
      showNormal();
      raise();
      activateWindow();
      break;
    case QSystemTrayIcon::Context:
      raise();
      break;
    default:
      break;
  }
}

void QtView::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  const auto* change = static_cast<QWindowStateChangeEvent*>(event);
  if (isMinimized()) {
    // Without a tray there would be no way back to a hidden window: it stays minimised.
    if (!tray_available_ || !tray_available_()) return;
    AddTrayIcon();
    // Hiding inside the state change confuses some window managers; do it right after.
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (isMinimized()) hide();
        },
        Qt::QueuedConnection);
  } else if (change->oldState() & Qt::WindowMinimized) {
    // Back from the tray: the icon is shown only while the window is in it.
    RemoveTrayIcon();
  }
}

void QtView::closeEvent(QCloseEvent* event) {
  if (quit_requested_) {
    event->accept();
    return;
  }
  // Closing the window is a stop request; the window stays until the form quits.
  event->ignore();
  PassStopRequest();
}

void QtView::OnStopClicked() { PassStopRequest(); }

void QtView::OnTimer() {
  if (form_ != nullptr && !quit_requested_) form_->Timer1_Timer();
}

void QtView::PassStopRequest() {
  if (quit_requested_) return;
  if (form_ == nullptr) {
    stop_pending_delivery_ = true;
    return;
  }
  form_->RequestStop();
}

void QtView::ArmTimer(bool restart) {
  const bool run = form_ != nullptr && timer_enabled_ && Timer1->interval() > 0 && !quit_requested_;
  if (!run) {
    Timer1->stop();
  } else if (restart || !Timer1->isActive()) {
    Timer1->start();
  }
}

}  // namespace vantrel
