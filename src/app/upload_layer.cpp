#include "app/upload_layer.h"

#if VANTREL_HAVE_FTP
#include "platform/ftp/curl_ftp.h"
#endif

namespace vantrel::app {
namespace {

// Stands in while this build has no upload layer: every connect fails, so the cycle builds
// nothing and says why.
class NoUploads : public FtpFactory {
  class Connection : public FtpConnection {
   public:
    Status Connect(const FtpTarget&) override {
      return Error(ErrorCode::kNetwork, "this build of Vantrel has no upload layer");
    }
    bool IsConnected() const override { return false; }
    Status Upload(const std::filesystem::path&, std::string_view) override {
      return Error(ErrorCode::kNetwork, "not connected");
    }
    void Disconnect() override {}
  };

 public:
  std::unique_ptr<FtpConnection> Create() override { return std::make_unique<Connection>(); }
};

}  // namespace

std::unique_ptr<FtpFactory> MakeUploadLayer(const shell::Settings& settings, EventPump* pump) {
#if VANTREL_HAVE_FTP
  FtpOptions options;
  options.ca_file = settings.CaFile;
  options.connect_timeout = settings.ConnectTimeout;
  options.reply_timeout = settings.ReplyTimeout;
  options.stall_timeout = settings.StallTimeout;
  options.session_timeout =
      settings.SessionTimeout > 0 ? settings.SessionTimeout : 10L * settings.ReplyTimeout;
  return MakeCurlFtpFactory(options, pump);
#else
  (void)settings;
  (void)pump;
  return std::make_unique<NoUploads>();
#endif
}

}  // namespace vantrel::app
