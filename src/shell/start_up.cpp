// frmVantrelP's start-up: Form_Load.

#include <filesystem>

#include "shell/main_form.h"

namespace vantrel::shell {

// The working folder, checked and made where missing; sWorkDir names it.
Status frmVantrelP::PrepareWorkDir() {
  Result<std::string> work_dir = workstation_.GetWorkDir();
  if (!work_dir.ok()) return work_dir.status();
  if (Status made = files_.CreateFolders(std::filesystem::u8path(*work_dir)); !made.ok())
    return Error(ErrorCode::kIo, "cannot create the working folder " + *work_dir + ": " + made.message());
  sWorkDir = *work_dir + "/";
  return Status::Ok();
}

Status frmVantrelP::Form_Load() {
  view_.ShowWindow();
  TrayData.Fill(TrayIconKind::kIdle, "Vantrel Is Running");

  Slots.Start();

  VANTREL_RETURN_IF_ERROR(PrepareWorkDir());

  if (Status read = FetchWebParam(); !read.ok()) ShowProblem(read.message());

  view_.SetCaption("Vantrel " + VersionText());
  // bExit starts False with the form; a stop asked for while start-up ran must not be lost.
  bNetLinkDone = false;

  view_.SetIcon(TrayData.icon);
  view_.SetTrayTip(TrayData.Tip());
  view_.AddTrayIcon();
  view_.HideWindow();

  view_.SetTimerInterval(kFirstInterval);
  view_.SetTimerEnabled(true);
  return Status::Ok();
}

}  // namespace vantrel::shell
