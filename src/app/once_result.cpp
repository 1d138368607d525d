/*
 * Runs the single cycle that a run without a loop still owes, then turns what the form reports
 * into an exit code and, if needed, a message.
 */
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
  // No problem and a good settings read mean nothing explains the shortfall yet, say 3 handled of
  // 4 due.
  if (cycle.problems.empty() && form.LastSettingsRead().ok())
    return {kExitCycleFailed, "the update cycle did not build every page"};
  return {kExitCycleFailed, ""};
}

OnceResult EndOfRun(shell::frmVantrelP& form, bool once, const std::function<int()>& view_exit_code) {
  if (!form.Exited()) form.Timer1_Timer();
  if (once) return OnceResultOf(form);
  return {view_exit_code(), ""};
}

}  // namespace vantrel::app
