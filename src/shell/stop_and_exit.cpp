// frmVantrelP's stop request and ExitOut.

#include "shell/main_form.h"

namespace vantrel::shell {

void frmVantrelP::RequestStop() {
  if (bExit) return;
  // Set before events run, so a second press handled inside DoEvents returns at once.
  bExit = true;
  view_.ShowStopPending();
  pump_.DoEvents();
  ShowLab("Finishing...");
  pump_.DoEvents();
}

Status frmVantrelP::ExitOut() {
  if (!exited_) {
    // Set first, so a timer tick run by the DoEvents below returns early.
    exited_ = true;
    db_.Close();
    pump_.DoEvents();
    CloseConnections();
    view_.SetTimerEnabled(false);
    view_.RemoveTrayIcon();
    view_.Quit(0);
  }
  return Error(ErrorCode::kStopped, "the program is ending at the user's request");
}

}  // namespace vantrel::shell
