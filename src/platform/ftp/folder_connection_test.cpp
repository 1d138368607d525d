// The file:// target, through the factory the program uses.

#include <gtest/gtest.h>

#include "platform/ftp/curl_ftp.h"
#include "support/counting_pump.h"
#include "support/test_support.h"

namespace vantrel {
namespace {

using test_support::FileNames;
using test_support::FileUrl;
using test_support::ReadFile;
using test_support::TempDir;
using test_support::WriteFile;
namespace fs = std::filesystem;

// A local folder as the connection's messages show it: "/tmp/x", "C:/Users/x".
std::string Shown(const fs::path& folder) {
  const std::u8string generic = folder.generic_u8string();
  return std::string(generic.begin(), generic.end());
}

class FolderTarget : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(tmp_.path().empty());
    site_ = tmp_.path() / "site";
    work_ = tmp_.path() / "work";
    fs::create_directory(site_);
    fs::create_directory(work_);
    target_.host = FileUrl(site_);
  }

  fs::path Local(const std::string& name, const std::string& bytes) {
    WriteFile(work_ / name, bytes);
    return work_ / name;
  }

  TempDir tmp_;
  fs::path site_, work_;
  FtpTarget target_;
  FtpOptions options_;
  std::unique_ptr<FtpFactory> factory_ = MakeCurlFtpFactory(options_, nullptr);
  std::unique_ptr<FtpConnection> connection_ = factory_->Create();
};

TEST_F(FolderTarget, UploadsAndReplacesWholeFiles) {
  ASSERT_TRUE(connection_->Connect(target_).ok());
  EXPECT_TRUE(connection_->IsConnected());
  const std::string first(100000, 'a');
  const std::string second = "<html>\r\nshorter\r\n";
  ASSERT_TRUE(connection_->Upload(Local("KXDEMOrecent.htm", first), "KXDEMOrecent.htm").ok());
  ASSERT_TRUE(
      connection_->Upload(Local("KXDEMOback.gif", std::string("GIF89a\0\x01", 8)), "KXDEMOback.gif")
          .ok());
  EXPECT_EQ(first, ReadFile(site_ / "KXDEMOrecent.htm"));
  ASSERT_TRUE(connection_->Upload(Local("KXDEMOrecent.htm", second), "KXDEMOrecent.htm").ok());
  EXPECT_EQ(second, ReadFile(site_ / "KXDEMOrecent.htm"));
  EXPECT_EQ((std::vector<std::string>{"KXDEMOback.gif", "KXDEMOrecent.htm"}), FileNames(site_));
  connection_->Disconnect();
  EXPECT_FALSE(connection_->IsConnected());
}

TEST_F(FolderTarget, ReplacesALeftoverTemporaryFile) {
  const std::string temp = ".KXDEMOopen.htm.part";
  WriteFile(site_ / temp, std::string(5000, 'x'));
  // A link left under the temporary name must not be written through. (Where the system
  // lets no test make links, only the leftover file is checked.)
  WriteFile(tmp_.path() / "outside", "keep");
  std::error_code no_links;
  fs::create_symlink(tmp_.path() / "outside", site_ / ".KXDEMOrecent.htm.part", no_links);
  ASSERT_TRUE(connection_->Connect(target_).ok());
  ASSERT_TRUE(connection_->Upload(Local("a.htm", "new page"), "KXDEMOopen.htm").ok());
  ASSERT_TRUE(connection_->Upload(Local("b.htm", "recent"), "KXDEMOrecent.htm").ok());
  EXPECT_EQ("new page", ReadFile(site_ / "KXDEMOopen.htm"));
  EXPECT_EQ("recent", ReadFile(site_ / "KXDEMOrecent.htm"));
  EXPECT_EQ("keep", ReadFile(tmp_.path() / "outside"));
  EXPECT_EQ((std::vector<std::string>{"KXDEMOopen.htm", "KXDEMOrecent.htm"}), FileNames(site_));
}

TEST_F(FolderTarget, FailuresNameTheFolderAndKeepTheOldFile) {
  WriteFile(site_ / "KXDEMOrecent.htm", "old");
  WriteFile(tmp_.path() / "plain", "not a folder");
  ASSERT_TRUE(connection_->Connect(target_).ok());
  const std::string shown = FileUrl(site_) + "/";
  struct Case {
    std::string local;
    std::string remote;
    ErrorCode code;
  };
  const Case kCases[] = {
      {(work_ / "missing.htm").string(), "KXDEMOrecent.htm", ErrorCode::kNotFound},
      {work_.string(), "KXDEMOrecent.htm", ErrorCode::kInvalidInput},
      {Local("x.htm", "new").string(), "../KXDEMOrecent.htm", ErrorCode::kInvalidInput},
      {Local("x.htm", "new").string(), "sub/KXDEMOrecent.htm", ErrorCode::kInvalidInput},
      {Local("x.htm", "new").string(), "..", ErrorCode::kInvalidInput},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.local + " -> " + c.remote);
    const Status status = connection_->Upload(fs::u8path(c.local), c.remote);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(c.code, status.code());
    EXPECT_NE(std::string::npos, status.message().find(c.remote)) << status.message();
    EXPECT_NE(std::string::npos, status.message().find(shown)) << status.message();
  }
  EXPECT_EQ("old", ReadFile(site_ / "KXDEMOrecent.htm"));
  EXPECT_EQ((std::vector<std::string>{"KXDEMOrecent.htm"}), FileNames(site_));
  EXPECT_EQ("new", ReadFile(work_ / "x.htm"));

  for (const std::string& host : {FileUrl(tmp_.path() / "none"), FileUrl(tmp_.path() / "plain")}) {
    SCOPED_TRACE(host);
    target_.host = host;
    const Status status = connection_->Connect(target_);
    EXPECT_FALSE(status.ok());
    EXPECT_FALSE(connection_->IsConnected());
    EXPECT_NE(std::string::npos, status.message().find(host)) << status.message();
    const Status upload = connection_->Upload(work_ / "x.htm", "KXDEMOrecent.htm");
    EXPECT_FALSE(upload.ok());
    EXPECT_NE(std::string::npos, upload.message().find("not connected")) << upload.message();
  }
}

TEST_F(FolderTarget, FoldersAndFilesNamedOutsideAscii) {
  // The dispatch folder of a Polish centre, and a page written under a Polish name.
  const fs::path site = tmp_.path() / fs::u8path("\xC5\x81\xC3\xB3" "d\xC5\xBA strona");
  fs::create_directory(site);
  const fs::path local = work_ / fs::u8path("zaj\xC4\x99te.htm");
  WriteFile(local, "zaj\xC4\x99te");
  target_.host = FileUrl(site);
  ASSERT_TRUE(connection_->Connect(target_).ok());
  const Status status = connection_->Upload(local, "KXDEMOopen.htm");
  ASSERT_TRUE(status.ok()) << status.message();
  EXPECT_EQ("zaj\xC4\x99te", ReadFile(site / "KXDEMOopen.htm"));
  EXPECT_EQ((std::vector<std::string>{"KXDEMOopen.htm"}), FileNames(site));
}

TEST_F(FolderTarget, RemoteFolderBelowTheTarget) {
  fs::create_directory(site_ / "kx");
  struct Case {
    std::string host;
    std::string remote_dir;
    fs::path lands_in;
  };
  const Case kCases[] = {
      {FileUrl(tmp_.path()), "site", site_},
      {FileUrl(site_), "kx", site_ / "kx"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.host + " + " + c.remote_dir);
    target_.host = c.host;
    target_.remote_dir = c.remote_dir;
    const Status connected = connection_->Connect(target_);
    ASSERT_TRUE(connected.ok()) << connected.message();
    ASSERT_TRUE(connection_->Upload(Local("p.htm", c.remote_dir), "KXDEMOp.htm").ok());
    EXPECT_EQ(c.remote_dir, ReadFile(c.lands_in / "KXDEMOp.htm"));
  }
}

// The remote folder comes from the dispatch database (WebDir): whatever it says, every
// upload lands inside the target's folder, and nothing outside it changes.
TEST_F(FolderTarget, TheRemoteFolderStaysInsideTheTargetFolder) {
  fs::create_directories(site_ / "www" / "kx");
  fs::create_directories(site_ / "etc");
  fs::create_directories(tmp_.path() / "outside");
  // Windows' runtime here has no symbolic links: those rows are left out there.
  std::error_code no_links;
  fs::create_directory_symlink(tmp_.path() / "outside", site_ / "link", no_links);
  if (!no_links) fs::create_directory_symlink(tmp_.path() / "outside", site_ / "www" / "deep", no_links);
  target_.names = {"the centre's web server", "WebIP", "WebName", "Counter2", "WebDir"};
  struct Case {
    const char* remote_dir;
    const char* lands_in;  // below site_; nullptr: refused
    const char* message;   // part of the refusal
  };
  constexpr Case kCases[] = {
      {"www/kx", "www/kx", nullptr},
      {"\\www\\kx\\", "www/kx", nullptr},
      {"/etc", "etc", nullptr},
      {"../outside", nullptr, "must stay inside the target folder"},
      {"www/../../outside", nullptr, "must stay inside the target folder"},
      {"link", nullptr, "is a symbolic link"},
      {"www/deep", nullptr, "is a symbolic link"},
      {"www/none", nullptr, "create it"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.remote_dir);
    const std::string message = c.message ? c.message : "";
    if (no_links && message == "is a symbolic link") continue;
    target_.remote_dir = c.remote_dir;
    const Status connected = connection_->Connect(target_);
    if (c.lands_in == nullptr) {
      ASSERT_FALSE(connected.ok());
      EXPECT_NE(std::string::npos, connected.message().find(c.message)) << connected.message();
      EXPECT_NE(std::string::npos, connected.message().find("WebDir")) << connected.message();
      EXPECT_FALSE(connection_->IsConnected());
      continue;
    }
    ASSERT_TRUE(connected.ok()) << connected.message();
    const std::string page = std::string("page for ") + c.remote_dir;
    EXPECT_TRUE(connection_->Upload(Local("p.htm", page), "KXDEMOrecent.htm").ok());
    EXPECT_EQ(page, ReadFile(site_ / c.lands_in / "KXDEMOrecent.htm"));
    connection_->Disconnect();
  }
  EXPECT_TRUE(FileNames(tmp_.path() / "outside").empty());
  const std::vector<std::string> left = no_links ? std::vector<std::string>{"etc", "www"} : std::vector<std::string>{"etc", "link", "www"};
  EXPECT_EQ(left, FileNames(site_));
}

TEST_F(FolderTarget, AMissingFolderSaysWhichFolderToCreate) {
  target_.names = {"the centre's web server", "WebIP", "WebName", "Counter2", "WebDir"};
  target_.remote_dir = "www/kx";
  const Status status = connection_->Connect(target_);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ("connect to " + FileUrl(site_) + "/www/kx/ failed: the folder " + Shown(site_) +
                "/www/kx does not exist: create it, or correct WebDir",
            status.message());
  const fs::path none = tmp_.path() / "none";
  target_.host = FileUrl(none);
  target_.remote_dir.clear();
  const Status base = connection_->Connect(target_);
  EXPECT_EQ("connect to " + FileUrl(none) + "/ failed: the folder " + Shown(none) +
                " does not exist: create it, or correct WebIP",
            base.message());
}

}  // namespace
}  // namespace vantrel
