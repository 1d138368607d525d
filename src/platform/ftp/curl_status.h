#pragma once
// libcurl results as Status values.

#include <curl/curl.h>

#include <string>
#include <string_view>

#include "common/status.h"

namespace vantrel::ftp {

// |detail| is curl's error buffer for the request (may be empty). The message has no
// context: callers add which server and file it was about.
Status FromCurl(CURLcode code, const char* detail);

// libcurl's text without the time a step took ("Failed to connect to h port 21 after
// 3067 ms: ..." reads "Failed to connect to h port 21: ..."), so the same failure gives the
// same message each time and the log tells it once, not at every retry.
std::string WithoutTimings(std::string_view text);

// Whether the server could not be reached or refused the login, so that no further
// command on this connection can succeed.
bool IsSessionFailure(CURLcode code);

}  // namespace vantrel::ftp
