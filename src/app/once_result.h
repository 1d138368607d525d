#pragma once
// How a run without a loop ended, from the form after its first cycle.

#include <functional>
#include <string>

#include "shell/main_form.h"

namespace vantrel::app {

struct OnceResult {
  int exit_code = 0;
  // An error line for the log; empty when the messages of the cycle already said it all.
  std::string message;
};

// 0 when every due slot was built and sent and the site settings read; kExitCycleFailed
// otherwise: a stop before the cycle was complete, a problem the cycle reported, or a
// cycle that did not build every page.
OnceResult OnceResultOf(const shell::frmVantrelP& form);

// The end of a run that does not go on in a loop (--once, or a stop during start-up): the
// cycle, unless the form has already ended, and how the run ended: OnceResultOf for --once,
// else |view_exit_code| (what the front end was asked to end with).
OnceResult EndOfRun(shell::frmVantrelP& form, bool once, const std::function<int()>& view_exit_code);

}  // namespace vantrel::app
