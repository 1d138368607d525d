#include <signal.h>
#include <time.h>

#include "platform/console/console_view.h"

namespace vantrel::console {
namespace {

sigset_t Signals(bool reload_too) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  if (reload_too) sigaddset(&set, SIGHUP);
  return set;
}

// Takes one pending signal of |set| without waiting; 0 when none.
int TakePending(const sigset_t& set) {
  struct timespec zero {};
  const int got = sigtimedwait(&set, nullptr, &zero);
  return got > 0 ? got : 0;
}

}  // namespace

void BlockStopSignals() {
  const sigset_t set = Signals(true);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

ConsoleSignal WaitForSignal(std::chrono::nanoseconds timeout, bool reload_too) {
  // A stop that is already pending is taken before a reload.
  if (TakePending(Signals(false)) != 0) return ConsoleSignal::kStop;
  const sigset_t set = Signals(reload_too);
  if (timeout < std::chrono::nanoseconds::zero()) timeout = std::chrono::nanoseconds::zero();
  struct timespec ts {};
  ts.tv_sec = static_cast<time_t>(timeout.count() / 1000000000);
  ts.tv_nsec = static_cast<long>(timeout.count() % 1000000000);
  // Only a signal that is blocked can be waited for; an unblocked one would have ended the
  // process already.
  const int got = sigtimedwait(&set, nullptr, &ts);
  if (got == SIGHUP) return ConsoleSignal::kReload;
  return got > 0 ? ConsoleSignal::kStop : ConsoleSignal::kNone;
}

bool WaitForStopSignal(std::chrono::milliseconds timeout) {
  return WaitForSignal(timeout, false) == ConsoleSignal::kStop;
}

}  // namespace vantrel::console
