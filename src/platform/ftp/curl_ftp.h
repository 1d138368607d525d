#pragma once
// The real upload layer: ftp:// and ftps:// through libcurl, file:// into a local folder.

#include <memory>

#include "platform/ftp/ftp_options.h"
#include "seams/event_pump.h"
#include "seams/ftp.h"

namespace vantrel {

using ftp::FtpOptions;

// Each connection the factory creates picks its kind from the target at Connect. |pump|
// (may be null) gets DoEvents() about every 50 ms while a connect or an upload waits, and
// must outlive the factory and its connections. Connections must be destroyed before the
// factory (it owns libcurl's process-wide set-up).
std::unique_ptr<FtpFactory> MakeCurlFtpFactory(const FtpOptions& options, EventPump* pump);

}  // namespace vantrel
