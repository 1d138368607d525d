#pragma once
// libcurl results as Status values.

#include <curl/curl.h>

#include <string>

#include "common/status.h"

namespace vantrel::ftp {

// |detail| is curl's error buffer for the request (may be empty). The message has no
// context: callers add which server and file it was about.
Status FromCurl(CURLcode code, const char* detail);

// Whether the server could not be reached or refused the login, so that no further
// command on this connection can succeed.
bool IsSessionFailure(CURLcode code);

}  // namespace vantrel::ftp
