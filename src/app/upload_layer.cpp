#include "app/upload_layer.h"

#include <string_view>

#include "platform/ftp/curl_ftp.h"
#include "platform/ftp/server_address.h"

namespace vantrel::app {

std::unique_ptr<FtpFactory> MakeUploadLayer(const shell::Settings& settings, EventPump* pump) {
  FtpOptions options;
  options.ca_file = settings.CaFile;
  options.connect_timeout = settings.ConnectTimeout;
  options.reply_timeout = settings.ReplyTimeout;
  options.stall_timeout = settings.StallTimeout;
  options.session_timeout =
      settings.SessionTimeout > 0 ? settings.SessionTimeout : 10L * settings.ReplyTimeout;
  return MakeCurlFtpFactory(options, pump);
}

Status CheckFeedAddress(const shell::Settings& settings) {
  if (settings.FeedHost.empty()) return Status::Ok();
  if (settings.FeedHost.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
    return Error(ErrorCode::kInvalidInput,
                 "bad server address (FeedHost): it holds a line break or NUL character");
  FtpTargetNames names;
  names.server = "the feed server";
  names.host = "FeedHost";
  auto address = ftp::ParseServerAddress(settings.FeedHost, "", names);
  return address.ok() ? Status::Ok() : address.status();
}

}  // namespace vantrel::app
