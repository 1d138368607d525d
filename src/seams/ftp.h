#pragma once
// Upload connections: the program only logs in, uploads whole files and logs out. It never
// downloads or deletes what it did not put there itself; it lists a folder only to check
// an upload on a server that cannot report a file's size.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/status.h"

namespace vantrel {

// Where the fields of a target come from, so that a message can say which setting or
// database parameter to check without showing its value.
struct FtpTargetNames {
  std::string server = "the server";  // "the feed server"
  std::string host = "host";          // "FeedHost", "WebIP"
  std::string user = "user name";     // "FeedMapUser", "WebName"
  std::string password = "password";  // "FeedMapPass", "Counter2"
  std::string remote_dir = "remote folder";  // "WebDir"
};

struct FtpTarget {
  FtpTarget() = default;
  FtpTarget(std::string host_, std::string user_, std::string password_, std::string remote_dir_,
            FtpTargetNames names_ = {})
      : host(std::move(host_)),
        user(std::move(user_)),
        password(std::move(password_)),
        remote_dir(std::move(remote_dir_)),
        names(std::move(names_)) {}

  // "ftp://host[:port][/dir]", "ftps://host[:port][/dir]", "file:///folder", or a bare host
  // name[:port] (FTP on port 21).
  std::string host;
  std::string user;
  std::string password;  // never put into a message
  // Folder selected right after the login (the centre's own server); empty: the account's
  // start folder. For a file:// target it lies inside the target's folder.
  std::string remote_dir;
  FtpTargetNames names;
};

// One session with one server, kept for one update cycle.
class FtpConnection {
 public:
  virtual ~FtpConnection() = default;

  // Connects and logs in (and selects target.remote_dir), transferring no file. A failure
  // names the server and the settings to check (never the password); the connection is
  // then not connected. A target refused by CheckTargetText never reaches the network.
  virtual Status Connect(const FtpTarget& target) = 0;
  virtual bool IsConnected() const = 0;

  // Uploads |local| under |remote_name|, a plain file name in the session's folder. The
  // file is sent under a temporary name, its size on the server checked (by SIZE, else
  // from a folder listing) and then renamed over the final name, so readers of the server
  // never see half a file. On failure the previous remote file stays in place. Fails at
  // once when not connected or past the session's deadline.
  virtual Status Upload(const std::filesystem::path& local, std::string_view remote_name) = 0;

  // True once the session ran past its deadline (counted from Connect) and was given up;
  // every further upload fails at once. The deadline bounds a session with a server that
  // answers too slowly to ever finish.
  virtual bool PastDeadline() const { return false; }
  // True when Upload may run on another thread while the thread that connected runs an
  // upload of another connection: such an upload lets window events run only on the thread
  // that connected, and shares nothing with other connections.
  virtual bool UploadsAlongside() const { return false; }

  // Notes about the session that are not failures (a server whose uploads cannot be
  // checked), each said once per session; returned once and then forgotten.
  virtual std::vector<std::string> TakeNotices() { return {}; }

  // Ends the session; harmless when not connected.
  virtual void Disconnect() = 0;
};

class FtpFactory {
 public:
  virtual ~FtpFactory() = default;
  virtual std::unique_ptr<FtpConnection> Create() = 0;
};

}  // namespace vantrel
