// frmVantrelP's SendFile: one page of the site to every upload session of the cycle.

#include <filesystem>

#include "shell/main_form.h"

namespace vantrel::shell {
namespace {

bool IsBack(const std::string& sType) {
  if (sType.size() != 4) return false;
  static constexpr char kBack[] = "BACK";
  for (std::size_t i = 0; i < 4; ++i) {
    char c = sType[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != kBack[i]) return false;
  }
  return true;
}

}  // namespace

// An upload is skipped when its session did not come up in this cycle (the connect failure
// is already noted for the cycle); a failed upload is returned after both servers had their
// turn, so one server down does not keep the page from the other. The failure returned is
// the first, or the one of a session that ran past its deadline.
Status frmVantrelP::SendFile(const std::string& sType) {
  const std::string name = sPrefix + sType + (IsBack(sType) ? ".gif" : ".htm");
  const auto local_path = std::filesystem::u8path(sWorkDir + name);
  Status first_failure;
  if (bWebL && local_ready_ && FTPlocal) {
    Status sent = FTPlocal->Upload(local_path, name);
    if (!sent.ok()) first_failure = sent;
    TakeNotices(FTPlocal.get());
  }
  pump_.DoEvents();
  if (bWebR && remote_site_ready_ && FTPremote) {
    Status sent = FTPremote->Upload(local_path, name);
    // A session given up at its deadline ends the cycle: that is the failure to tell.
    if (!sent.ok() && (first_failure.ok() || FTPremote->PastDeadline())) first_failure = sent;
    TakeNotices(FTPremote.get());
  }
  if (bExit) return ExitOut();
  return first_failure;
}

}  // namespace vantrel::shell
