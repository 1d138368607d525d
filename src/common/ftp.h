#pragma once
// Upload connections: the program only logs in, uploads whole files and logs out. It never
// lists, downloads or deletes what it did not put there itself.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "common/status.h"

namespace vantrel {

struct FtpTarget {
  // "ftp://host[:port][/dir]", "ftps://host[:port][/dir]", "file:///folder", or a bare host
  // name[:port] (FTP on port 21).
  std::string host;
  std::string user;
  std::string password;  // never put into a message
  // Folder selected right after the login (the centre's own server); empty: the account's
  // start folder.
  std::string remote_dir;
};

// One session with one server, kept for one update cycle.
class FtpConnection {
 public:
  virtual ~FtpConnection() = default;

  // Connects and logs in (and selects target.remote_dir), transferring no file. A failure
  // names the server (never the password); the connection is then not connected.
  virtual Status Connect(const FtpTarget& target) = 0;
  virtual bool IsConnected() const = 0;

  // Uploads |local| under |remote_name|, a plain file name in the session's folder. The
  // file is sent under a temporary name, its size checked and then renamed over the final
  // name, so readers of the server never see half a file. On failure the previous remote
  // file stays in place. Fails at once when not connected.
  virtual Status Upload(const std::filesystem::path& local, std::string_view remote_name) = 0;

  // Ends the session; harmless when not connected.
  virtual void Disconnect() = 0;
};

class FtpFactory {
 public:
  virtual ~FtpFactory() = default;
  virtual std::unique_ptr<FtpConnection> Create() = 0;
};

}  // namespace vantrel
