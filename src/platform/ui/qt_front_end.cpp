#include "platform/ui/qt_front_end.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QGuiApplication>
#include <QTimer>
#include <chrono>
#include <clocale>
#include <memory>
#include <thread>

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

bool QtDisplayOpens(const char* program, int limit_ms) {
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) return true;  // cannot tell: let Qt try
  if (pid == 0) {
    // The trial ends with the program, whatever ends it, and leaves no core file and no
    // message of its own.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(1);
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
    }
    int argc = 1;
    char name[] = "vantrel";
    char* argv[] = {program != nullptr ? const_cast<char*>(program) : name, nullptr};
    QGuiApplication app(argc, argv);
    ::_exit(0);
  }
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (done < 0) return true;
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace vantrel
