#pragma once
// A file:// target: "uploads" copy into a local folder (the demo's site, or a web server on
// the same machine). A copy is written beside its final name under the temporary name,
// flushed to disk and renamed into place, so a reader sees the old or the new file whole.

#include <memory>

#include "platform/ftp/release_later.h"
#include "seams/event_pump.h"
#include "seams/ftp.h"

namespace vantrel::ftp {

// Connect fails unless the target is a file:// address of an existing folder. The files its
// uploads replace are let go of through |release| (see ReleaseLater) when there is one; it
// outlives the connection.
std::unique_ptr<FtpConnection> MakeFolderConnection(EventPump* pump, ReleaseLater* release = nullptr);

}  // namespace vantrel::ftp
