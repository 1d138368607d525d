// frmVantrelP, the main form: its parts, and the small answers it gives the site builders.

#include "shell/main_form.h"

#include <filesystem>

#include "common/number_text.h"

namespace vantrel::shell {

frmVantrelP::frmVantrelP(FormParts parts)
    : clock_(parts.clock),
      pump_(parts.pump),
      row_pump_(parts.row_pump),
      view_(parts.view),
      db_(parts.db),
      files_(parts.files),
      ftp_(parts.ftp),
      dispatcher_(parts.dispatcher),
      maps_(parts.maps),
      workstation_(parts.workstation),
      settings_(parts.settings) {}

frmVantrelP::~frmVantrelP() {
  CloseConnections();
  db_.Close();
}

void frmVantrelP::ShowLab(const std::string& text) {
  view_.SetStatus(text);
  pump_.DoEvents();
}

// A folder given as "/srv/korvex/" must not leave a doubled separator in every path built on
// it; the root folder keeps its one.
std::string frmVantrelP::AppDir() const {
  std::string dir = settings_.DispatchDir;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

std::string frmVantrelP::ComputerName() const { return workstation_.NetComputerName(); }

std::string frmVantrelP::VersionText() const {
  return IntText(VANTREL_VERSION_MAJOR) + "." + IntText(VANTREL_VERSION_MINOR) + "." +
         IntText(VANTREL_VERSION_PATCH);
}

std::string frmVantrelP::MapServiceAddress() const { return settings_.MapServiceAddress; }

std::string frmVantrelP::GeneralDatePattern() const {
  return settings_.GeneralDateFormat.empty() ? std::string(kDefaultGeneralDatePattern)
                                             : settings_.GeneralDateFormat;
}

// The window icon and the tray record always follow the cycle. The record is handed to the
// tray whatever the window state: after start-up the program sits in the tray with its
// window hidden but not minimised, and its tip must still tell what it is doing.
void frmVantrelP::SetTray(TrayIconKind kind, const std::string& tip) {
  view_.SetIcon(kind);
  TrayData.Fill(kind, tip);
  view_.SetTrayTip(TrayData.Tip());
}

std::string frmVantrelP::DescribeOpenFailure() const {
  const std::string path = db_.Path();
  // A file in a folder this user may not enter does not show as there either: the open's
  // own reason tells the two apart.
  const Status open = db_.LastOpenStatus();
  if (open.code() == ErrorCode::kNotFound || (open.ok() && !files_.Exists(std::filesystem::u8path(path))))
    return "Dispatch database not found: " + path;
  return "Dispatch database could not be opened: " + open.message();
}

}  // namespace vantrel::shell
