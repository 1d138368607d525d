#pragma once
// Names of uploaded files on the server, and the side names an upload uses while it runs.

#include <string>
#include <string_view>

#include "common/status.h"

namespace vantrel::ftp {

// Ok when |name| is a plain file name: not empty, not "." or "..", no '/', '\' or control
// characters. Anything else could escape the session's folder; kInvalidInput then.
Status CheckRemoteName(std::string_view name);

// The temporary name an upload of |name| is sent under before the rename: fixed for each
// final name, so a leftover of an interrupted run is overwritten rather than piling up.
std::string TempNameFor(std::string_view name);

// Where the previous |name| is parked while a server that cannot rename over an existing
// file gets the new one.
std::string BackupNameFor(std::string_view name);

}  // namespace vantrel::ftp
