#include "platform/ftp/server_address.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "common/number_text.h"

namespace vantrel::ftp {
namespace {

// |prefix| must be in lower case, since only |text| is folded before the comparison.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

// Gives -1 for anything but a hex digit, so the caller can tell it from the valid value 0.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%2F" and friends; a '%' not followed by two hex digits stays as it is.
std::string PercentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text, so a "%2" at the end is copied as it is.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = HexValue(text[i + 1]);
      const int lo = HexValue(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        // "%2F" gives 2 * 16 + 15 = 47, which is '/'. Decoded output is not read again, so "%252F"
        // ends as "%2F".
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

// Works byte by byte and leaves only letters, digits and "-._~" as they are. A '/' inside a
// segment becomes "%2F" and so cannot split it in two.
std::string PercentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : text) {
    // Unsigned, so that the two halves below are indexes from 0 to 15 for bytes above 0x7f as
    // well.
    const auto c = static_cast<unsigned char>(ch);
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

// Appends the folders of |path| ('/' or '\' separated) to |address|; a leading separator
// starts again at the server's root.
void AddPath(std::string path, ServerAddress& address) {
  std::replace(path.begin(), path.end(), '\\', '/');
  if (!path.empty() && path.front() == '/') {
    address.absolute = true;
    // Drops what an earlier call added: "/srv/www" after "site" leaves srv and www, not site.
    address.segments.clear();
  }
  size_t start = 0;
  // Doubled and trailing separators give empty segments, which are dropped like "."; ".." is kept
  // for the caller to judge. At the last segment |end| is the size, so |start| passes it and the
  // loop ends.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string segment = path.substr(start, end - start);
    if (!segment.empty() && segment != ".") address.segments.push_back(std::move(segment));
    start = end + 1;
  }
}

// The address itself is left out: someone may have typed a password into it.
Status BadAddress(const FtpTargetNames& names, const std::string& why) {
  return Error(ErrorCode::kInvalidInput, "bad server address (" + names.host + "): " + why);
}

// "C:", "C:/..." or "C:\...": a folder on a Windows drive.
bool StartsWithDrive(std::string_view path) {
  return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
         (path.size() == 2 || path[2] == '/' || path[2] == '\\');
}

Result<ServerAddress> ParseFile(std::string_view rest, std::string_view remote_dir,
                                const FtpTargetNames& names) {
  // Removes the nine letters of "localhost" but keeps the slash, which the rest needs to count as
  // a local folder.
  if (StartsWithNoCase(rest, "localhost/")) rest.remove_prefix(9);
  ServerAddress address;
  address.scheme = Scheme::kFile;
  // A drive folder keeps the URL's slash in front ("/C:/site"), so the address reads back
  // as file:///C:/site/; "file://C:/site", as people type it, means the same.
  if (StartsWithDrive(rest)) {
    address.folder = "/" + PercentDecode(rest);
    std::replace(address.folder.begin(), address.folder.end(), '\\', '/');
  } else if (rest.empty() || rest.front() != '/') {
    return BadAddress(names, "a file:// address must name a local folder");
  } else {
    address.folder = PercentDecode(rest);
  }
  while (address.folder.size() > 1 && address.folder.back() == '/') address.folder.pop_back();
  // Reads |address.folder| when called, so it may be used only once the folder is decoded and
  // trimmed, as it is here.
  const auto outside = [&](const char* why) -> Status {
    return Error(ErrorCode::kInvalidInput,
                 "the remote folder (" + names.remote_dir +
                     ") must stay inside the target folder file://" + address.folder +
                     (address.folder == "/" ? "" : "/") + ": " + why);
  };
  // The remote folder comes from the dispatch database: it names a folder below the
  // target's, never one beside or above it, nor one on another drive.
  if (StartsWithDrive(remote_dir)) return outside("a drive is not allowed");
  AddPath(std::string(remote_dir), address);
  // A leading separator has no root to go to here: "/etc" below /srv/site becomes /srv/site/etc.
  address.absolute = false;
  // Looks at the split segments, so "a/../../x" and "\..\x" are caught alike. Any ".." is refused,
  // even one that would not leave the folder.
  for (const auto& segment : address.segments) {
    if (segment == "..") return outside("\"..\" is not allowed");
  }
  return address;
}

}  // namespace

// The remote folder is added last, so when it starts with a separator it replaces the folder given
// in an FTP address.
Result<ServerAddress> ParseServerAddress(std::string_view host, std::string_view remote_dir,
                                         const FtpTargetNames& names) {
  while (!host.empty() && std::isspace(static_cast<unsigned char>(host.front())))
    host.remove_prefix(1);
  while (!host.empty() && std::isspace(static_cast<unsigned char>(host.back())))
    host.remove_suffix(1);

  ServerAddress address;
  if (StartsWithNoCase(host, "file://")) return ParseFile(host.substr(7), remote_dir, names);
  if (StartsWithNoCase(host, "ftps://")) {
    address.scheme = Scheme::kFtps;
    host.remove_prefix(7);
  } else if (StartsWithNoCase(host, "ftp://")) {
    // The scheme stays at its default, kFtp, as it does for a bare host without any scheme.
    host.remove_prefix(6);
  } else if (host.find("://") != std::string_view::npos) {
    return BadAddress(names, "only ftp://, ftps:// and file:// are supported");
  } else if (StartsWithNoCase(host, "file:/") || host.starts_with("/") || host.starts_with("\\") ||
             (host.size() >= 3 && std::isalpha(static_cast<unsigned char>(host[0])) && host[1] == ':' &&
              (host[2] == '\\' || host[2] == '/'))) {
    // A folder written as a path: /srv/feed, file:/srv/feed, C:\feed, \\server\share.
    return BadAddress(names, "a local folder is written file:///folder");
  }

  // Without a slash |slash| is npos and the authority is all of |host|.
  const size_t slash = host.find('/');
  const std::string_view authority = host.substr(0, slash);
  // Also after a '/': a password may hold one ("ftp://user:pa/ss@host/"), and the address
  // is shown in every connect failure. A folder name's "@" is written %40.
  if (host.find('@') != std::string_view::npos) {
    return BadAddress(names, "the address must not hold a user name or password (an \"@\" in a folder is written %40)");
  }
  std::string_view port_text;
  // An IPv6 address holds colons itself, so the port can be told from it only after the closing
  // bracket: "[::1]:2121" gives host "::1" and port 2121.
  if (!authority.empty() && authority.front() == '[') {
    const size_t close = authority.find(']');
    if (close == std::string_view::npos) return BadAddress(names, "unclosed '[' in the host");
    address.host = std::string(authority.substr(1, close - 1));
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return BadAddress(names, "text after the host");
      port_text = after.substr(1);
      if (port_text.empty()) return BadAddress(names, "empty port");
    }
  } else {
    const size_t colon = authority.find(':');
    address.host = std::string(authority.substr(0, colon));
    if (colon != std::string_view::npos) {
      port_text = authority.substr(colon + 1);
      // A colon promises a port. Refused here, because an empty |port_text| further down means
      // that none was given and the default stays.
      if (port_text.empty()) return BadAddress(names, "empty port");
    }
  }
  if (address.host.empty()) return BadAddress(names, "no host name");
  for (const char c : address.host) {
    // The cast keeps bytes from 0x80 up out of this test; as negative chars they would count as
    // below a blank.
    if (static_cast<unsigned char>(c) <= ' ' || c == '/' || c == '\\') {
      return BadAddress(names, "bad character in the host name");
    }
  }
  if (!port_text.empty()) {
    int port = 0;
    const auto [end, ec] =
        std::from_chars(port_text.data(), port_text.data() + port_text.size(), port);
    // Parsing stops at the first character that is no digit, so "21x" is caught by |end|. 65536
    // fits an int and needs the range check.
    if (ec != std::errc() || end != port_text.data() + port_text.size() || port < 1 ||
        port > 65535) {
      return BadAddress(names, "the port must be a number from 1 to 65535");
    }
    address.port = port;
  }
  // Decoding comes before the split into folders: "%2Fsrv" becomes "/srv", and its leading slash
  // makes the path absolute.
  if (slash != std::string_view::npos) {
    // curl's convention: the URL path is relative to the start folder; "%2F" starts at the root.
    AddPath(PercentDecode(host.substr(slash + 1)), address);
  }
  // Not percent-decoded: this is a plain folder name, so a '%' in it stands for itself.
  if (!remote_dir.empty()) AddPath(std::string(remote_dir), address);
  return address;
}

namespace {

std::string HostPort(const ServerAddress& address) {
  // The host is stored without brackets, so a colon in it marks an IPv6 address, which needs them
  // back to keep its colons apart from the port's.
  const bool v6 = address.host.find(':') != std::string::npos;
  return (v6 ? "[" + address.host + "]" : address.host) + ":" + IntText(address.port);
}

std::string EncodedFolder(const ServerAddress& address) {
  // Written ready encoded, since PercentEncode would turn its '%' into "%25". The absolute folder
  // /srv/www gives "%2F/srv/www/".
  std::string out = address.absolute ? "%2F/" : "";
  for (const auto& segment : address.segments) out += PercentEncode(segment) + "/";
  return out;
}

}  // namespace

std::string LocalFolderPath(const ServerAddress& address) {
  std::string path = address.folder;
  for (const auto& segment : address.segments) {
    // The root folder "/" already ends in a separator, so "/" and "kx" give "/kx".
    if (path.back() != '/') path.push_back('/');
    path += segment;
  }
  return path;
}

// Local folders are shown decoded, with their blanks, while FTP folders are shown percent-encoded
// as in the URL.
std::string DisplayName(const ServerAddress& address) {
  switch (address.scheme) {
    case Scheme::kFile: {
      const std::string path = LocalFolderPath(address);
      return "file://" + path + (path.back() == '/' ? "" : "/");
    }
    case Scheme::kFtps:
      return "ftps://" + HostPort(address) + "/" + EncodedFolder(address);
    case Scheme::kFtp:
      break;
  }
  return "ftp://" + HostPort(address) + "/" + EncodedFolder(address);
}

// The URL is the same for kFtp and kFtps, so a caller must look at |scheme| as well to know that
// TLS is wanted.
std::string CurlFolderUrl(const ServerAddress& address) {
  return "ftp://" + HostPort(address) + "/" + EncodedFolder(address);
}

// The name is encoded as one segment; a raw '#' in it would start the URL's fragment and cut the
// name short.
std::string CurlFileUrl(const ServerAddress& address, std::string_view file_name) {
  return CurlFolderUrl(address) + PercentEncode(file_name);
}

}  // namespace vantrel::ftp
