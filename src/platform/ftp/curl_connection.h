#pragma once
// An ftp:// or ftps:// target through one libcurl easy handle: the login of Connect is
// reused by every upload until Disconnect.

#include <memory>

#include "platform/ftp/ftp_options.h"
#include "seams/event_pump.h"
#include "seams/ftp.h"

namespace vantrel::ftp {

// Connect fails unless the target is an ftp://, ftps:// or bare-host address. The process
// must have initialised libcurl (curl_global_init) first.
std::unique_ptr<FtpConnection> MakeCurlConnection(const FtpOptions& options, EventPump* pump);

}  // namespace vantrel::ftp
