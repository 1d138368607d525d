#include "platform/ftp/curl_ftp.h"

#include <curl/curl.h>

#include <thread>

#include "common/ftp_target.h"
#include "platform/ftp/curl_connection.h"
#include "platform/ftp/folder_connection.h"
#include "platform/ftp/release_later.h"
#include "platform/ftp/server_address.h"

namespace vantrel {
namespace {

// Lets window events run only when asked on |owner|'s thread: an upload that runs beside
// another on a second thread waits there without touching the window.
class OwnThreadPump : public EventPump {
 public:
  explicit OwnThreadPump(EventPump* pump) : pump_(pump) {}
  void TakeThread() { owner_ = std::this_thread::get_id(); }
  void DoEvents() override {
    if (PumpsHere()) pump_->DoEvents();
  }
  bool PumpsHere() const override { return pump_ != nullptr && std::this_thread::get_id() == owner_; }

 private:
  EventPump* pump_;
  std::thread::id owner_ = std::this_thread::get_id();
};

// Picks the kind of connection at each Connect: the same FtpConnection may go to a folder
// in one cycle and to an FTP server in the next if the settings change.
class TargetConnection : public FtpConnection {
 public:
  TargetConnection(const FtpOptions& options, EventPump* pump, ftp::ReleaseLater* release)
      : options_(options), pump_(pump), release_(release) {}

  Status Connect(const FtpTarget& target) override {
    Disconnect();
    pump_.TakeThread();
    const std::string failed = "connect to " + target.names.server + " failed";
    VANTREL_RETURN_IF_ERROR(CheckTargetText(target).WithContext(failed));
    auto address = ftp::ParseServerAddress(target.host, target.remote_dir, target.names);
    if (!address.ok()) return address.status().WithContext(failed);
    if (address->scheme == ftp::Scheme::kFile) {
      impl_ = ftp::MakeFolderConnection(&pump_, release_);
    } else {
      impl_ = ftp::MakeCurlConnection(options_, &pump_);
    }
    return impl_->Connect(target);
  }

  bool IsConnected() const override { return impl_ != nullptr && impl_->IsConnected(); }

  Status Upload(const std::filesystem::path& local, std::string_view remote_name) override {
    if (impl_ == nullptr) {
      return Error(ErrorCode::kNetwork,
                   "upload of " + std::string(remote_name) + " failed: not connected");
    }
    return impl_->Upload(local, remote_name);
  }

  bool PastDeadline() const override { return impl_ != nullptr && impl_->PastDeadline(); }
  // A folder copy and a libcurl transfer each keep to their own session.
  bool UploadsAlongside() const override { return true; }

  std::vector<std::string> TakeNotices() override {
    return impl_ != nullptr ? impl_->TakeNotices() : std::vector<std::string>();
  }

  void Disconnect() override {
    if (impl_ != nullptr) impl_->Disconnect();
    impl_.reset();
  }

 private:
  FtpOptions options_;
  OwnThreadPump pump_;
  ftp::ReleaseLater* release_;
  std::unique_ptr<FtpConnection> impl_;
};

class CurlFtpFactory : public FtpFactory {
 public:
  CurlFtpFactory(const FtpOptions& options, EventPump* pump) : options_(options), pump_(pump) {
    // Reference-counted inside libcurl; paired with the cleanup below.
    curl_global_init(CURL_GLOBAL_DEFAULT);
  }
  ~CurlFtpFactory() override { curl_global_cleanup(); }

  std::unique_ptr<FtpConnection> Create() override {
    return std::make_unique<TargetConnection>(options_, pump_, &release_);
  }

 private:
  FtpOptions options_;
  EventPump* pump_;
  // The files folder uploads replaced, let go of while later cycles run; what is left is
  // done with when the factory ends, after every connection it made.
  ftp::ReleaseLater release_;
};

}  // namespace

std::unique_ptr<FtpFactory> MakeCurlFtpFactory(const FtpOptions& options, EventPump* pump) {
  return std::make_unique<CurlFtpFactory>(options, pump);
}

}  // namespace vantrel
