#pragma once
// How a --once run ended, from the form after its first cycle.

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

}  // namespace vantrel::app
