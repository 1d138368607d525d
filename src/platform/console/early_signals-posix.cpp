// Blocks SIGINT, SIGTERM and SIGHUP before anything else in the program runs: before the
// libraries' initialisers, the static objects and main(). A stop asked for in the first
// moments then waits, pending, for the console loop or the window to take it, and the
// program ends cleanly instead of being killed half-started. Every thread inherits the mask.
//
// Linked into the vantrel program only: the first entry of its pre-initialisation array,
// which the loader runs before the initialisers of every library. A raw system call, as no
// library may be ready yet.

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

void BlockRequestSignals(int, char**, char**) {
  // The kernel's signal set: one bit per signal, in 64-bit words.
  unsigned long set[1] = {(1UL << (SIGINT - 1)) | (1UL << (SIGTERM - 1)) | (1UL << (SIGHUP - 1))};
  ::syscall(SYS_rt_sigprocmask, SIG_BLOCK, set, nullptr, sizeof set);
}

}  // namespace

__attribute__((section(".preinit_array"), used)) void (*const vantrel_block_request_signals)(
    int, char**, char**) = &BlockRequestSignals;
