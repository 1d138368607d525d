#include "app/upload_layer.h"

#include <string_view>

#include "app/settings_file.h"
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

Status CheckFeedAddress(const shell::Settings& settings, const std::string& settings_file,
                        const std::map<std::string, std::string>& env) {
  if (settings.FeedHost.empty()) return Status::Ok();
  const std::string where =
      env.count(EnvName("FeedHost")) ? EnvName("FeedHost") : "FeedHost in " + settings_file;
  if (settings.FeedHost.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
    return Error(ErrorCode::kInvalidInput,
                 "bad server address (" + where + "): it holds a line break or NUL character");
  FtpTargetNames names;
  names.server = "the feed server";
  names.host = where;
  auto address = ftp::ParseServerAddress(settings.FeedHost, "", names);
  return address.ok() ? Status::Ok() : address.status();
}

}  // namespace vantrel::app
