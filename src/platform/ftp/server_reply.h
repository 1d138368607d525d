#pragma once
// What the server said when it refused a step: libcurl's own message has only the reply's
// number ("Failed FTP upload: 552"), while the server's text tells an administrator why
// ("552 Quota exceeded", "553 Permission denied").

#include <string>
#include <string_view>

#include "common/status.h"

namespace vantrel::ftp {

// Follows the reply lines of one request and keeps the last final reply, except those of
// the log-in: a new connection's greeting up to its 230. A server has no business quoting
// the password, but the log-in is where it would.
class ServerReply {
 public:
  // Called at the start of each request: a reply to an earlier one explains nothing.
  void Clear() {
    last_.clear();
    group_.clear();
    logging_in_ = false;
  }
  // One line as the server sent it, line end included or not.
  void Line(std::string_view line);
  // The last whole reply, "" when there is none: its number and its text, the lines of a
  // reply over several lines ("550-No such folder", ..., "550 End") joined by blanks.
  const std::string& Last() const { return last_; }

 private:
  void Reply(std::string_view code, const std::string& text);

  std::string last_;
  std::string group_;  // a reply over several lines so far: its number, a blank, its text
  bool logging_in_ = false;
};

// |failure| with the server's refusal added, when |reply| is one (a 4xx or 5xx reply) and
// the message does not quote it already. The reply is cut to a bounded length and its
// control characters are escaped: it is the server's text, on its way to a log.
Status WithServerReply(Status failure, std::string_view reply);

}  // namespace vantrel::ftp
