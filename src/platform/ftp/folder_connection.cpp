#include "platform/ftp/folder_connection.h"

#include <memory>
#include <string>
#include <string_view>

#include "common/ftp_target.h"
#include "platform/ftp/folder_session.h"
#include "platform/ftp/pump_wait.h"
#include "platform/ftp/remote_name.h"
#include "platform/ftp/server_address.h"

namespace vantrel::ftp {
namespace {

class FolderConnection : public FtpConnection {
 public:
  FolderConnection(EventPump* pump, ReleaseLater* release) : pump_(pump), release_(release) {}

  Status Connect(const FtpTarget& target) override {
    Disconnect();
    const std::string failed = "connect to " + target.names.server + " failed";
    VANTREL_RETURN_IF_ERROR(CheckTargetText(target).WithContext(failed));
    auto address = ParseServerAddress(target.host, target.remote_dir, target.names);
    if (!address.ok()) return address.status().WithContext(failed);
    if (address->scheme != Scheme::kFile) {
      return Error(ErrorCode::kInternal,
                   "connect to " + DisplayName(*address) + " failed: not a file:// target");
    }
    const std::string shown = DisplayName(*address);
    auto session = OpenFolderSession(*address, target.names, shown, release_);
    if (!session.ok()) return session.status().WithContext("connect to " + shown + " failed");
    // Set only once every step has succeeded, so IsConnected never reports a half-opened folder.
    session_ = std::move(session.value());
    shown_ = shown;
    return Status::Ok();
  }

  bool IsConnected() const override { return session_ != nullptr; }

  Status Upload(const std::filesystem::path& local, std::string_view remote_name) override {
    // Built before the copy starts: a Disconnect handled during the pumping clears shown_, and the
    // message would lose its address. Without a session there is no address to show, hence the
    // general phrase.
    const std::string context = "upload of " + std::string(remote_name) + " to " +
                                (session_ ? shown_ : std::string("a file:// folder")) + " failed";
    if (!session_) return Error(ErrorCode::kNetwork, context + ": not connected");
    VANTREL_RETURN_IF_ERROR(CheckRemoteName(remote_name).WithContext(context));
    const std::string name(remote_name);
    // The copy holds its own reference: a Disconnect from an event handled meanwhile closes
    // the session only once the copy has ended.
    std::shared_ptr<FolderSession> session = session_;
    Status status = RunWhilePumping(pump_, [&] { return session->CopyIn(local, name); });
    return status.WithContext(context);
  }

  void Disconnect() override {
    session_.reset();
    shown_.clear();
  }

 private:
  EventPump* pump_;
  ReleaseLater* release_;
  std::shared_ptr<FolderSession> session_;
  std::string shown_;
};

}  // namespace

std::unique_ptr<FtpConnection> MakeFolderConnection(EventPump* pump, ReleaseLater* release) {
  return std::make_unique<FolderConnection>(pump, release);
}

}  // namespace vantrel::ftp
