#include "app/upload_layer.h"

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
  FtpTargetNames names;
  names.server = "the feed server";
  names.host = "FeedHost";
  auto address = ftp::ParseServerAddress(settings.FeedHost, "", names);
  return address.ok() ? Status::Ok() : address.status();
}

}  // namespace vantrel::app
