#pragma once
// The check every upload target passes before anything is sent.

#include "common/status.h"
#include "seams/ftp.h"

namespace vantrel {

// Ok unless the host, user name, password or remote folder holds CR, LF or NUL: such a
// value would end one FTP command and start another. The error (kInvalidInput) names the
// field's setting and never shows the value.
Status CheckTargetText(const FtpTarget& target);

}  // namespace vantrel
