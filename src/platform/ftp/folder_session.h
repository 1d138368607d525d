#pragma once
// The folder of one file:// session, opened and checked when the session connects, and
// how a file is copied into it. The platform files open it; FolderConnection uses it.

#include <filesystem>
#include <memory>
#include <string>

#include "common/ftp_target.h"
#include "common/status.h"
#include "platform/ftp/release_later.h"
#include "platform/ftp/server_address.h"

namespace vantrel::ftp {

class FolderSession {
 public:
  virtual ~FolderSession() = default;
  // Copies |local| into the folder as |name| through the temporary name, written whole and
  // flushed to the disk; the temporary file is removed on failure.
  virtual Status CopyIn(const std::filesystem::path& local, const std::string& name) = 0;
};

// The session's folder: the target's own folder (a setting, which may be a link), then each
// folder of the remote folder below it, none of which may be a link: the remote folder
// comes from the dispatch database and must not lead out of the target folder. |shown| is
// how messages name the target. A file the session replaces is let go of through |release|
// when there is one (it outlives the session), else at once.
Result<std::unique_ptr<FolderSession>> OpenFolderSession(const ServerAddress& address,
                                                         const FtpTargetNames& names,
                                                         const std::string& shown,
                                                         ReleaseLater* release);

}  // namespace vantrel::ftp
