#pragma once
// Where an upload session goes: the server address of a target, parsed once at connect.
// Addresses never carry a user name or password, so any text made from one may be shown.

#include <string>
#include <string_view>
#include <vector>

#include "common/status.h"
#include "seams/ftp.h"

namespace vantrel::ftp {

enum class Scheme { kFtp, kFtps, kFile };

struct ServerAddress {
  Scheme scheme = Scheme::kFtp;
  std::string host;  // FTP, FTPS: host name or address; IPv6 without brackets
  int port = 21;     // FTP, FTPS
  // FTP, FTPS: the session's folder as path segments, decoded; |absolute| means they start
  // at the server's root rather than at the account's start folder.
  // file://: the folders of the remote folder below |folder|, never "..".
  std::vector<std::string> segments;
  bool absolute = false;
  std::string folder;  // file://: the target's local folder, decoded
};

// Parses a target host ("ftp://host[:port][/dir]", "ftps://...", "file:///folder",
// "file:///C:/folder", or a bare "host[:port]") and appends |remote_dir| ("a/b", "/srv/www",
// "\www", and for file:// "D:\www", which starts again on that drive) to its folder. Fails
// with kInvalidInput for an unknown scheme, a bad port, an empty host, or a user name or
// password inside the address (they belong in the target's own fields). For a file://
// target the remote folder stays inside the target's folder: a leading separator starts at
// that folder, and ".." is refused. Messages name the settings by |names|, never a value.
Result<ServerAddress> ParseServerAddress(std::string_view host, std::string_view remote_dir,
                                         const FtpTargetNames& names = {});

// file://: the local folder the session writes into, |folder| and |segments| joined.
std::string LocalFolderPath(const ServerAddress& address);

// The address as shown in messages: "ftp://127.0.0.1:2121/", "ftps://host:21/www/",
// "file:///srv/site/".
std::string DisplayName(const ServerAddress& address);

// libcurl URLs. Explicit FTPS uses the ftp:// scheme (curl's ftps:// is implicit TLS).
// The folder URL ends in "/"; segments are percent-encoded.
std::string CurlFolderUrl(const ServerAddress& address);
std::string CurlFileUrl(const ServerAddress& address, std::string_view file_name);

}  // namespace vantrel::ftp
