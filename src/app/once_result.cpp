#include "app/once_result.h"

#include "app/command_line.h"

namespace vantrel::app {

OnceResult OnceResultOf(const shell::frmVantrelP& form) {
  if (form.Exited()) return {kExitCycleFailed, "stopped before the cycle was complete"};
  // Every problem has been logged once already, as it happened.
  const shell::CycleReport& cycle = form.LastCycle();
  const bool complete = cycle.ran && cycle.handled == cycle.due && cycle.problems.empty() &&
                        form.LastSettingsRead().ok();
  if (complete) return {kExitOk, ""};
  if (cycle.problems.empty() && form.LastSettingsRead().ok())
    return {kExitCycleFailed, "the update cycle did not build every page"};
  return {kExitCycleFailed, ""};
}

}  // namespace vantrel::app
