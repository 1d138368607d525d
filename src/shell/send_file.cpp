// frmVantrelP's SendFile: one page of the site to every upload session of the cycle.

#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <system_error>
#include <tuple>
#include <utility>

#include "shell/main_form.h"

namespace vantrel::shell {
namespace {

constexpr std::chrono::milliseconds kUploadPumpInterval{50};

}  // namespace

bool IsBackPicture(const std::string& sType) {
  if (sType.size() != 4) return false;
  static constexpr char kBack[] = "BACK";
  for (std::size_t i = 0; i < 4; ++i) {
    char c = sType[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != kBack[i]) return false;
  }
  return true;
}

// The local server's upload runs on a thread of its own while this one runs the remote
// server's and then waits for the other, letting window events run. Neither when no thread
// can be had: the caller then uploads to each in turn.
std::pair<std::optional<Status>, std::optional<Status>> frmVantrelP::UploadBoth(
    const std::filesystem::path& local_path, const std::string& name) {
  std::future<Status> local;
  try {
    local = std::async(std::launch::async, [&] { return FTPlocal->Upload(local_path, name); });
  } catch (const std::system_error&) {
    return {};
  }
  Status remote = FTPremote->Upload(local_path, name);
  while (local.wait_for(kUploadPumpInterval) != std::future_status::ready) pump_.DoEvents();
  return {local.get(), std::move(remote)};
}

// An upload is skipped when its session did not come up in this cycle (the connect failure
// is already noted for the cycle). A failed upload is returned after both servers had their
// turn, so one server down does not keep the page from the other; and when the other server
// took the page, the slot goes on for it: the server that failed gets no more of the slot's
// pages (a server that hangs costs one reply timeout, not one per page), and the failure
// fails the slot at its end (slot_upload_failure_). A session that ran past its deadline is
// such a failure too, as long as the other server took the page; the failure returned is
// the first, or that of a session past its deadline, followed by the other server's when
// neither took the page.
Status frmVantrelP::SendFile(const std::string& sType) {
  const std::string name = sPrefix + sType + (IsBackPicture(sType) ? ".gif" : ".htm");
  const auto local_path = std::filesystem::u8path(sWorkDir + name);
  Status first_failure;
  Status other_failure;  // when both servers failed
  bool taken = false;  // by a server
  bool local_failed = false;
  bool remote_failed = false;
  const bool to_local = bWebL && local_ready_ && FTPlocal && !local_left_out_;
  const bool to_remote = bWebR && remote_site_ready_ && FTPremote && !remote_left_out_;
  std::optional<Status> local_sent;
  std::optional<Status> remote_sent;
  if (to_local && to_remote && FTPlocal->UploadsAlongside() && FTPremote->UploadsAlongside()) {
    // Both servers at once; what each said is weighed below as if they had taken turns.
    std::tie(local_sent, remote_sent) = UploadBoth(local_path, name);
  }
  if (to_local) {
    Status sent = local_sent ? *local_sent : FTPlocal->Upload(local_path, name);
    if (!sent.ok()) first_failure = sent;
    local_failed = !sent.ok();
    taken = taken || sent.ok();
    TakeNotices(FTPlocal.get());
  }
  pump_.DoEvents();
  if (to_remote) {
    Status sent = remote_sent ? *remote_sent : FTPremote->Upload(local_path, name);
    if (!sent.ok()) {
      if (first_failure.ok() || FTPremote->PastDeadline()) {
        other_failure = first_failure;
        first_failure = sent;
      } else {
        other_failure = sent;
      }
    }
    remote_failed = !sent.ok();
    taken = taken || sent.ok();
    TakeNotices(FTPremote.get());
  }
  if (bExit) return ExitOut();
  // The background picture's upload is its caller's to weigh (a missing picture is no
  // failed slot).
  // A page neither server took: the message tells both servers' failures, when they differ.
  if (!taken && !other_failure.ok() && other_failure.message() != first_failure.message())
    return Error(first_failure.code(), first_failure.message() + "; " + other_failure.message());
  if (first_failure.ok() || !taken || IsBackPicture(sType)) return first_failure;
  local_left_out_ = local_left_out_ || local_failed;
  remote_left_out_ = remote_left_out_ || remote_failed;
  if (slot_upload_failure_.ok()) slot_upload_failure_ = first_failure;
  return Status::Ok();
}

}  // namespace vantrel::shell
