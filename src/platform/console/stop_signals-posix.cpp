#include <signal.h>
#include <time.h>

#include "platform/console/console_view.h"

namespace vantrel::console {
namespace {

sigset_t StopSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

}  // namespace

void BlockStopSignals() {
  const sigset_t set = StopSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

bool WaitForStopSignal(std::chrono::milliseconds timeout) {
  const sigset_t set = StopSignals();
  struct timespec ts {};
  ts.tv_sec = static_cast<time_t>(timeout.count() / 1000);
  ts.tv_nsec = static_cast<long>(timeout.count() % 1000) * 1000000L;
  // Only a signal that is blocked can be waited for; an unblocked one would have ended the
  // process already.
  return sigtimedwait(&set, nullptr, &ts) > 0;
}

}  // namespace vantrel::console
