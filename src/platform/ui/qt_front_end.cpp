#include "platform/ui/qt_front_end.h"

#include <QApplication>
#include <QTimer>
#include <clocale>
#include <memory>

#include "platform/ui/qt_event_pump.h"
#include "platform/ui/qt_view.h"

namespace vantrel {

namespace {
constexpr int kStopPollMilliseconds = 250;
}  // namespace

int RunQtFrontEnd(int& argc, char** argv, const QtFormBuilder& build, const QtStopPoll& stop_poll) {
  std::unique_ptr<QApplication> own_app;
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
    own_app = std::make_unique<QApplication>(argc, argv);
    // Qt takes the desktop's locale; keep the C numeric rules for everything written out.
    std::setlocale(LC_NUMERIC, "C");
  }
  // The window hides into the tray: hiding the last window must not end the program.
  QApplication::setQuitOnLastWindowClosed(false);

  QtView view;
  QtEventPump pump;
  FormEvents& form = build(view, pump);
  if (view.QuitRequested()) return view.ExitCode();
  view.AttachForm(form);

  QTimer stop_timer;
  if (stop_poll) {
    QObject::connect(&stop_timer, &QTimer::timeout, &view, [&] {
      if (!stop_poll()) return;
      view.PassStopRequest();
      // A tick right away ends an idle program now; a busy cycle ignores it and ends at its
      // next safe point.
      if (!view.QuitRequested()) form.Timer1_Timer();
    });
    stop_timer.start(kStopPollMilliseconds);
  }
  return QApplication::exec();
}

bool QtCanShowWindow(std::string_view qt_qpa_platform, std::string_view display,
                     std::string_view wayland_display) {
  return !qt_qpa_platform.empty() || !display.empty() || !wayland_display.empty();
}

}  // namespace vantrel
