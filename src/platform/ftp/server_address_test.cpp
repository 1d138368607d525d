#include "platform/ftp/server_address.h"

#include <gtest/gtest.h>

namespace vantrel::ftp {
namespace {

struct Case {
  const char* host;
  const char* remote_dir;
  const char* shown;     // DisplayName
  const char* curl_url;  // CurlFolderUrl; for file:// the local folder
};

constexpr Case kCases[] = {
    {"ftp.example.org", "", "ftp://ftp.example.org:21/", "ftp://ftp.example.org:21/"},
    {"  ftp.example.org:2121 ", "", "ftp://ftp.example.org:2121/", "ftp://ftp.example.org:2121/"},
    {"FTP://127.0.0.1:2121/", "", "ftp://127.0.0.1:2121/", "ftp://127.0.0.1:2121/"},
    {"ftp://h/site/maps", "", "ftp://h:21/site/maps/", "ftp://h:21/site/maps/"},
    {"ftp://h/site", "www/kx", "ftp://h:21/site/www/kx/", "ftp://h:21/site/www/kx/"},
    {"ftp://h/site", "\\www\\kx\\", "ftp://h:21/%2F/www/kx/", "ftp://h:21/%2F/www/kx/"},
    {"ftp://h", "/srv/www", "ftp://h:21/%2F/srv/www/", "ftp://h:21/%2F/srv/www/"},
    {"ftp://h/%2Fsrv", "", "ftp://h:21/%2F/srv/", "ftp://h:21/%2F/srv/"},
    {"ftp://h", "my site/./a", "ftp://h:21/my%20site/a/", "ftp://h:21/my%20site/a/"},
    {"ftp://h/site%40old", "", "ftp://h:21/site%40old/", "ftp://h:21/site%40old/"},
    {"ftps://h:990/x", "", "ftps://h:990/x/", "ftp://h:990/x/"},
    {"ftp://[::1]:2121/", "", "ftp://[::1]:2121/", "ftp://[::1]:2121/"},
    {"file:///srv/site", "", "file:///srv/site/", "/srv/site"},
    {"file://localhost/srv/my%20site/", "", "file:///srv/my site/", "/srv/my site"},
    {"file:///srv/site", "kx", "file:///srv/site/kx/", "/srv/site/kx"},
    {"file:///", "", "file:///", "/"},
    // Windows drives: the folder keeps the URL's slash; the Windows connection drops it.
    {"file:///C:/inetpub/wwwroot", "", "file:///C:/inetpub/wwwroot/", "/C:/inetpub/wwwroot"},
    {"file://C:\\site\\", "", "file:///C:/site/", "/C:/site"},
    {"file:///C:/site", "kx", "file:///C:/site/kx/", "/C:/site/kx"},
    {"file:///C:/", "", "file:///C:/", "/C:"},
    // The remote folder of a file:// target stays inside the target's folder.
    {"file:///srv/site", "/etc", "file:///srv/site/etc/", "/srv/site/etc"},
    {"file:///srv/site/", "\\www\\.\\kx", "file:///srv/site/www/kx/", "/srv/site/www/kx"},
    {"file:///", "kx", "file:///kx/", "/kx"},
};

TEST(ParseServerAddress, ReadsHostsUrlsAndFolders) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.host) + " + " + c.remote_dir);
    auto address = ParseServerAddress(c.host, c.remote_dir);
    // Must stop the test on failure, since the lines below read the parsed address.
    ASSERT_TRUE(address.ok()) << address.status().message();
    EXPECT_EQ(c.shown, DisplayName(*address));
    if (address->scheme == Scheme::kFile) {
      EXPECT_EQ(c.curl_url, LocalFolderPath(*address));
    } else {
      EXPECT_EQ(c.curl_url, CurlFolderUrl(*address));
    }
  }
}

TEST(ParseServerAddress, FileUrlsEncodeTheName) {
  auto address = ParseServerAddress("ftp://h/", "");
  ASSERT_TRUE(address.ok());
  // '#' is 0x23 and a blank 0x20, hence "%23" and "%20"; the dot needs no encoding.
  EXPECT_EQ("ftp://h:21/KX%23a%20b.htm", CurlFileUrl(*address, "KX#a b.htm"));
}

TEST(ParseServerAddress, RefusesBadAddressesWithoutEchoingThem) {
  const char* kBad[] = {"",
                        "   ",
                        "http://h/",
                        "sftp://h/",
                        "ftp://",
                        "ftp://:21/",
                        "ftp://h:/",
                        "ftp://h:0/",
                        "ftp://h:65536/",
                        "ftp://h:21x/",
                        "ftp://[::1/",
                        "ftp://user:s3cret@h/",
                        "user:s3cret@h",
                        "ftp://user:s3/cret@h/",  // a password with a slash in it
                        "ftps://h:21/s3cret@other/",
                        "file://otherhost/x",
                        "file://",
                        "file:/srv/feed",
                        "/srv/feed",
                        "C:\\feed"};
  for (const char* host : kBad) {
    SCOPED_TRACE(host);
    auto address = ParseServerAddress(host, "");
    ASSERT_FALSE(address.ok());
    EXPECT_EQ(ErrorCode::kInvalidInput, address.status().code());
    // The message may say what is wrong but must not repeat the typed password.
    EXPECT_EQ(std::string::npos, address.status().message().find("s3cret"));
  }
  // A folder written as a path says how to write it.
  for (const char* folder : {"file:/srv/feed", "/srv/feed", "C:\\feed", "d:/feed", "\\\\server\\share"})
    EXPECT_EQ("bad server address (host): a local folder is written file:///folder",
              ParseServerAddress(folder, "").status().message());
}

TEST(ParseServerAddress, AFileTargetsRemoteFolderCannotClimbOut) {
  // Names of its own instead of the defaults show that the message takes the setting's name from
  // here: "WebDir" appears in the expected text below.
  const FtpTargetNames names{"the centre's web server", "WebIP", "WebName", "Counter2", "WebDir"};
  // The forms differ in separators and depth, but each one splits into segments with a ".." among
  // them, and that is enough for a refusal.
  for (const char* dir : {"..", "../x", "a/../../x", "\\..\\x", "/../x"}) {
    SCOPED_TRACE(dir);
    auto address = ParseServerAddress("file:///srv/site", dir, names);
    ASSERT_FALSE(address.ok());
    EXPECT_EQ(ErrorCode::kInvalidInput, address.status().code());
    EXPECT_EQ(
        "the remote folder (WebDir) must stay inside the target folder file:///srv/site/: "
        "\"..\" is not allowed",
        address.status().message());
  }
  // Nor can it name another drive.
  auto drive = ParseServerAddress("file:///C:/site", "D:\\www\\kx", names);
  // Splitting alone would take "D:" as an ordinary folder below the target, so the drive has to be
  // refused before that.
  ASSERT_FALSE(drive.ok());
  EXPECT_EQ("the remote folder (WebDir) must stay inside the target folder file:///C:/site/: "
            "a drive is not allowed",
            drive.status().message());
  // On an FTP server the account's own rights decide where it may go.
  EXPECT_TRUE(ParseServerAddress("ftp://h/", "../x", names).ok());
}

}  // namespace
}  // namespace vantrel::ftp
