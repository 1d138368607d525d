// ftp:// and ftps:// uploads against a real pyftpdlib server on 127.0.0.1.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <thread>

#include "common/number_text.h"
#include "platform/ftp/curl_ftp.h"
#include "support/counting_pump.h"
#include "support/ftp_test_server.h"
#include "support/test_support.h"

namespace vantrel {
namespace {

using namespace test_support;
namespace fs = std::filesystem;

constexpr char kUser[] = "kxsite";
constexpr char kPassword[] = "Site-pw-4711";
constexpr char kWrongPassword[] = "Wrong-pw-0815";
const std::string kPage = "KXDEMOrecent.htm";

class FtpUploadTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(tmp_.path().empty()); }

  void TearDown() override {
    // Whatever happened, no password reached a message or the diagnostics.
    for (const auto* lines : {&messages_, &log_lines_}) {
      for (const auto& line : *lines) {
        for (const char* secret : {kPassword, kWrongPassword}) {
          EXPECT_EQ(std::string::npos, line.find(secret)) << line;
        }
      }
    }
  }

  // A fresh server account: its home folder and its command log.
  struct Account {
    fs::path home;
    fs::path log;
  };
  Account NewAccount(const std::string& name) {
    Account a{tmp_.path() / (name + "-home"), tmp_.path() / (name + ".log")};
    fs::create_directories(a.home);
    return a;
  }

  // Starts |server| for |account|; false (test skipped or failed) when it did not come up.
  bool Start(ServerProcess& server, const Account& account, std::vector<std::string> extra) {
    std::vector<std::string> args = {
        "--user", kUser, kPassword, account.home.string(), "--log", account.log.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    if (StartPyftpdlib(server, args, tmp_.path() / "server.err")) return true;
    if (!server.skip_reason().empty()) {
      skip_ = server.skip_reason();
    } else {
      ADD_FAILURE() << server.error() << "\n" << ReadFile(tmp_.path() / "server.err");
    }
    return false;
  }

  std::unique_ptr<FtpFactory> Factory(FtpOptions options = {}) {
    options.connect_timeout = 5;
    options.reply_timeout = 5;
    options.stall_timeout = 2;
    options.log = [this](std::string_view line) { log_lines_.emplace_back(line); };
    return MakeCurlFtpFactory(options, &pump_);
  }

  FtpTarget Target(const std::string& scheme, int port, const std::string& password = kPassword) {
    return FtpTarget{scheme + "://127.0.0.1:" + IntText(port) + "/", kUser, password, "", kNames};
  }

  static inline const FtpTargetNames kNames{"the feed server", "FeedHost", "FeedSiteUser",
                                            "FeedSitePass", "WebDir"};

  Status Track(Status status) {
    messages_.push_back(status.message());
    return status;
  }

  fs::path Local(const std::string& name, const std::string& bytes) {
    const fs::path path = tmp_.path() / "work" / name;
    fs::create_directories(path.parent_path());
    WriteFile(path, bytes);
    return path;
  }

  static int CountCommands(const fs::path& log, const std::string& verb) {
    std::istringstream in(ReadFile(log));
    int count = 0;
    for (std::string line; std::getline(in, line);) count += line.rfind(verb + " ", 0) == 0 ? 1 : 0;
    return count;
  }

  static bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
  }

  TempDir tmp_;
  CountingPump pump_;
  std::string skip_;
  std::vector<std::string> messages_;
  std::vector<std::string> log_lines_;
};

#define START_OR_SKIP(server, account, ...)    \
  if (!Start(server, account, __VA_ARGS__)) {  \
    if (!skip_.empty()) GTEST_SKIP() << skip_; \
    return;                                    \
  }

TEST_F(FtpUploadTest, SeveralUploadsShareOneLogin) {
  ServerProcess server;
  const Account account = NewAccount("plain");
  START_OR_SKIP(server, account, {});
  auto factory = Factory();
  auto connection = factory->Create();
  ASSERT_TRUE(Track(connection->Connect(Target("ftp", server.port()))).ok()) << messages_.back();
  EXPECT_TRUE(connection->IsConnected());

  const std::string big = PatternBytes(1500000, 1);
  const std::string gif("GIF89a\0\x01\r\n\x1a", 11);
  const std::string replaced = "<html>\r\nnewer, shorter\r\n";
  EXPECT_TRUE(Track(connection->Upload(Local("a", big), kPage)).ok()) << messages_.back();
  EXPECT_TRUE(Track(connection->Upload(Local("b", ""), "KXDEMOempty.htm")).ok())
      << messages_.back();
  EXPECT_TRUE(Track(connection->Upload(Local("c", gif), "KXDEMOback.gif")).ok())
      << messages_.back();
  EXPECT_TRUE(Track(connection->Upload(Local("d", replaced), kPage)).ok()) << messages_.back();
  connection->Disconnect();
  EXPECT_FALSE(connection->IsConnected());

  EXPECT_EQ(replaced, ReadFile(account.home / kPage));
  EXPECT_EQ("", ReadFile(account.home / "KXDEMOempty.htm"));
  EXPECT_EQ(gif, ReadFile(account.home / "KXDEMOback.gif"));
  EXPECT_EQ((std::vector<std::string>{"KXDEMOback.gif", "KXDEMOempty.htm", kPage}),
            FileNames(account.home));
  EXPECT_EQ(1, CountCommands(account.log, "USER"));
  EXPECT_EQ(1, CountCommands(account.log, "PASS"));
  EXPECT_EQ(4, CountCommands(account.log, "STOR"));
  EXPECT_EQ(1, CountCommands(account.log, "QUIT"));
  EXPECT_TRUE(std::count(log_lines_.begin(), log_lines_.end(), "> PASS ****") == 1);
}

// The variables libcurl would take a proxy from point at a port where nothing listens: an
// upload that used them would fail.
TEST_F(FtpUploadTest, AProxyInTheEnvironmentIsNotUsed) {
  ServerProcess server;
  const Account account = NewAccount("proxy");
  START_OR_SKIP(server, account, {});
  const ClosedPort closed;
  ASSERT_NE(0, closed.port());
  const std::string nowhere = "http://127.0.0.1:" + IntText(closed.port());
  const char* kVariables[] = {"ftp_proxy", "FTP_PROXY", "all_proxy", "ALL_PROXY"};
  for (const char* name : kVariables) ::setenv(name, nowhere.c_str(), 1);
  auto factory = Factory();
  auto connection = factory->Create();
  const Status connected = Track(connection->Connect(Target("ftp", server.port())));
  const Status uploaded = Track(connection->Upload(Local("a", "<html>\r\n"), kPage));
  connection->Disconnect();
  for (const char* name : kVariables) ::unsetenv(name);
  ASSERT_TRUE(connected.ok()) << connected.message();
  ASSERT_TRUE(uploaded.ok()) << uploaded.message();
  EXPECT_EQ("<html>\r\n", ReadFile(account.home / kPage));
  EXPECT_EQ(std::vector<std::string>{kPage}, FileNames(account.home));
}

TEST_F(FtpUploadTest, RefusesNamesOutsideTheFolderAndUploadsWhenNotConnected) {
  ServerProcess server;
  const Account account = NewAccount("names");
  START_OR_SKIP(server, account, {});
  auto factory = Factory();
  auto connection = factory->Create();
  const fs::path local = Local("page", "page");
  const Status early = Track(connection->Upload(local, kPage));
  EXPECT_FALSE(early.ok());
  EXPECT_TRUE(Contains(early.message(), "not connected")) << early.message();

  ASSERT_TRUE(Track(connection->Connect(Target("ftp", server.port()))).ok()) << messages_.back();
  for (const char* name :
       {"../KXDEMOrecent.htm", "www/KXDEMOrecent.htm", "..", "", "a\r\nDELE b"}) {
    SCOPED_TRACE(name);
    const Status status = Track(connection->Upload(local, name));
    EXPECT_EQ(ErrorCode::kInvalidInput, status.code()) << status.message();
  }
  connection->Disconnect();
  EXPECT_EQ(0, CountCommands(account.log, "STOR"));
  EXPECT_EQ(0, CountCommands(account.log, "DELE"));
  EXPECT_TRUE(FileNames(account.home).empty());
}

TEST_F(FtpUploadTest, CentreServerSelectsItsFolder) {
  ServerProcess server;
  const Account account = NewAccount("centre");
  fs::create_directories(account.home / "www" / "kx");
  START_OR_SKIP(server, account, {});
  auto factory = Factory();
  struct Case {
    const char* remote_dir;
    bool ok;
  };
  constexpr Case kCases[] = {
      {"www/kx", true}, {"\\www\\kx", true}, {"/www/kx/", true}, {"www/none", false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.remote_dir);
    auto connection = factory->Create();
    FtpTarget target = Target("ftp", server.port());
    target.remote_dir = c.remote_dir;
    const Status connected = Track(connection->Connect(target));
    EXPECT_EQ(c.ok, connected.ok()) << connected.message();
    if (!c.ok) {
      EXPECT_EQ("connect to ftp://127.0.0.1:" + IntText(server.port()) +
                    "/www/none/ failed: the feed server has no folder 'www/none/' that user '" +
                    kUser + "' may enter: create it, or correct WebDir",
                connected.message());
      continue;
    }
    const std::string page = std::string("page for ") + c.remote_dir;
    EXPECT_TRUE(Track(connection->Upload(Local("p", page), kPage)).ok()) << messages_.back();
    EXPECT_EQ(page, ReadFile(account.home / "www" / "kx" / kPage));
  }
  EXPECT_EQ((std::vector<std::string>{"www"}), FileNames(account.home));
  EXPECT_EQ((std::vector<std::string>{kPage}), FileNames(account.home / "www" / "kx"));
}

TEST_F(FtpUploadTest, FailedConnectsNameTheServer) {
  ServerProcess server;
  const Account account = NewAccount("login");
  START_OR_SKIP(server, account, {});
  const ClosedPort closed;
  const int unused = closed.port();
  ASSERT_NE(0, unused);
  struct Case {
    const char* what;
    FtpTarget target;
    ErrorCode code;
    std::string hint;
  };
  const Case kCases[] = {
      {"wrong password", Target("ftp", server.port(), kWrongPassword), ErrorCode::kPermission,
       std::string("the feed server refused user '") + kUser + "' (FeedSiteUser/FeedSitePass)"},
      {"nothing listening", Target("ftp", unused), ErrorCode::kNetwork, "(check FeedHost)"},
      // Masked there, the password would be told by where the mask stands.
      {"a wrong password that is the user name", Target("ftp", server.port(), kUser), ErrorCode::kPermission,
       std::string("the feed server refused user '") + kUser + "' (FeedSiteUser/FeedSitePass)"},
      {"a password that is part of the address, nothing listening", Target("ftp", unused, "127"),
       ErrorCode::kNetwork, "(check FeedHost)"},
      // Nor where libcurl's own words happen to hold it.
      {"a password that is a word of libcurl's text, nothing listening", Target("ftp", unused, "to"),
       ErrorCode::kNetwork, "(check FeedHost)"},
      {"bare host, nothing listening",
       {"127.0.0.1:" + IntText(unused), kUser, kPassword, ""},
       ErrorCode::kNetwork,
       "(check host)"},
  };
  auto factory = Factory();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    auto connection = factory->Create();
    const Status status = Track(connection->Connect(c.target));
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(c.code, status.code()) << status.message();
    EXPECT_TRUE(Contains(status.message(), c.hint)) << status.message();
    EXPECT_FALSE(connection->IsConnected());
    EXPECT_TRUE(Contains(status.message(), "ftp://127.0.0.1:")) << status.message();
    EXPECT_FALSE(Contains(status.message(), "@")) << status.message();
    EXPECT_FALSE(Contains(status.message(), "****")) << status.message();
    EXPECT_FALSE(Track(connection->Upload(Local("p", "x"), kPage)).ok());
  }
}

// A line break or NUL in any field would end one FTP command and start another: such a
// target never reaches the server, and the message names the setting, not the value.
TEST_F(FtpUploadTest, RefusesLineBreaksInTheTargetBeforeConnecting) {
  ServerProcess server;
  const Account account = NewAccount("inject");
  WriteFile(account.home / "victim.htm", "keep me");
  START_OR_SKIP(server, account, {});
  const std::string injected = std::string("\r\nDELE victim.htm");
  struct Case {
    const char* setting;
    FtpTarget target;
  };
  const FtpTarget good = Target("ftp", server.port());
  const std::vector<Case> kCases = {
      {"FeedHost", {good.host + injected, kUser, kPassword, "", kNames}},
      {"FeedSiteUser", {good.host, kUser + injected, kPassword, "", kNames}},
      {"FeedSitePass", {good.host, kUser, kPassword + injected, "", kNames}},
      {"FeedSitePass", {good.host, kUser, std::string(kPassword) + "\nDELE victim.htm", "", kNames}},
      {"FeedSitePass", {good.host, kUser, std::string(kPassword) + '\0' + "x", "", kNames}},
      {"WebDir", {good.host, kUser, kPassword, "www" + injected, kNames}},
  };
  auto factory = Factory();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.setting);
    auto connection = factory->Create();
    const Status status = Track(connection->Connect(c.target));
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(ErrorCode::kInvalidInput, status.code());
    EXPECT_EQ(std::string("connect to the feed server failed: ") + c.setting + " (the " +
                  (std::string(c.setting) == "FeedHost"       ? "host"
                   : std::string(c.setting) == "FeedSiteUser" ? "user name"
                   : std::string(c.setting) == "WebDir"       ? "remote folder"
                                                              : "password") +
                  ") holds a line break or NUL character; nothing was sent to the feed server",
              status.message());
    EXPECT_FALSE(connection->IsConnected());
  }
  // Not one command reached the server.
  EXPECT_EQ("", ReadFile(account.log));
  EXPECT_EQ("keep me", ReadFile(account.home / "victim.htm"));
}

// Every way an upload can break half-way leaves the previous page whole under its name.
TEST_F(FtpUploadTest, FaultsLeaveTheOldFileInPlace) {
  struct Case {
    const char* fault;
    bool old_file;  // the server already holds a page under the final name
    bool upload_ok;
    std::string hint;  // part of the message of a failure
  };
  const Case kCases[] = {
      {"drop", true, false, ""},
      {"stall", true, false, "too slow"},
      {"refuse-rnto", true, false, "rename the uploaded file into place: QUOT string not accepted: RNTO " + kPage +
                                       " (the server said: 553 Rename refused.)"},
      {"refuse-rnto", false, false, "(the server said: 553 Rename refused.)"},
      {"no-rename-over", true, true, ""},
      {"disk-full", true, false,
       "Failed FTP upload: 552 (the server said: 552 Requested file action aborted: exceeded storage allocation.)"},
      {"full-after-transfer", true, false, "(the server said: 452 Insufficient storage space in system.)"},
      {"truncate", true, false, "bytes"},
      {"rnto-preliminary", true, false, "the server answered RNTO with 150, which is not a final reply"},
      {"rnto-preliminary", false, false, "the server answered RNTO with 150, which is not a final reply"},
      {"rnto-pending", true, false, "the server answered RNTO with 350, not 250"},
  };
  const std::string old_page = "old complete page";
  const std::string new_page = PatternBytes(8 << 20, 2);
  const fs::path local = Local("big", new_page);
  int case_number = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.fault) +
                 (c.old_file ? " over an old file" : " without an old file"));
    ServerProcess server;
    const Account account = NewAccount("fault" + IntText(++case_number));
    if (c.old_file) WriteFile(account.home / kPage, old_page);
    START_OR_SKIP(server, account, {"--fault", c.fault});
    auto factory = Factory();
    auto connection = factory->Create();
    ASSERT_TRUE(Track(connection->Connect(Target("ftp", server.port()))).ok()) << messages_.back();
    const int pumped_before = pump_.count;
    const Status status = Track(connection->Upload(local, kPage));
    connection->Disconnect();

    if (c.upload_ok) {
      EXPECT_TRUE(status.ok()) << status.message();
      EXPECT_TRUE(ReadFile(account.home / kPage) == new_page);
    } else {
      ASSERT_FALSE(status.ok());
      EXPECT_EQ(ErrorCode::kNetwork, status.code()) << status.message();
      const std::string prefix =
          "upload of " + kPage + " to ftp://127.0.0.1:" + IntText(server.port()) + "/ failed: ";
      EXPECT_EQ(0u, status.message().rfind(prefix, 0)) << status.message();
      EXPECT_TRUE(Contains(status.message(), c.hint)) << status.message();
      if (c.old_file) {
        EXPECT_EQ(old_page, ReadFile(account.home / kPage));
      }
    }
    // No temporary or parked copy is left behind.
    const std::vector<std::string> want = c.old_file || c.upload_ok ? std::vector<std::string>{kPage} : std::vector<std::string>{};
    EXPECT_EQ(want, FileNames(account.home));
    if (std::string(c.fault) == "stall") {
      EXPECT_LT(pumped_before, pump_.count);
    }
  }
}

// A server without SIZE still gets its uploads checked, from the folder listing it offers;
// one that offers none gets them unchecked, and the session says so once. A SIZE answer
// with a word after the number (which libcurl reads as 0) is checked against the listing,
// which then takes its place.
TEST_F(FtpUploadTest, WithoutSizeTheListingChecksTheUpload) {
  struct Case {
    std::vector<const char*> faults;
    bool upload_ok;
    const char* checked_by;  // the listing command used; nullptr: none worked
  };
  const Case kCases[] = {
      {{"no-size"}, true, "MLSD"},
      {{"no-size", "no-mlsd"}, true, "LIST"},
      {{"no-size", "no-mlsd", "no-list"}, true, nullptr},
      {{"no-size", "truncate"}, false, "MLSD"},
      {{"no-size", "no-mlsd", "truncate"}, false, "LIST"},
      {{"wordy-size"}, true, "MLSD"},
      {{"wordy-size", "truncate"}, false, "MLSD"},
  };
  const std::string old_page = "old complete page";
  const std::string new_page = PatternBytes(20000, 5);
  int n = 0;
  for (const auto& c : kCases) {
    std::vector<std::string> args;
    std::string what;
    for (const char* fault : c.faults) {
      args.insert(args.end(), {"--fault", fault});
      what += std::string(" ") + fault;
    }
    SCOPED_TRACE(what);
    ServerProcess server;
    const Account account = NewAccount("nosize" + IntText(++n));
    WriteFile(account.home / kPage, old_page);
    START_OR_SKIP(server, account, args);
    auto factory = Factory();
    auto connection = factory->Create();
    ASSERT_TRUE(Track(connection->Connect(Target("ftp", server.port()))).ok()) << messages_.back();
    const Status first = Track(connection->Upload(Local("a", new_page), kPage));
    const Status second = Track(connection->Upload(Local("b", "second"), "KXDEMOopen.htm"));
    const std::vector<std::string> notices = connection->TakeNotices();
    connection->Disconnect();

    EXPECT_EQ(c.upload_ok, first.ok()) << first.message();
    EXPECT_EQ(c.upload_ok, second.ok()) << second.message();
    if (c.upload_ok) {
      EXPECT_TRUE(ReadFile(account.home / kPage) == new_page);
    } else {
      EXPECT_TRUE(Contains(first.message(), "the server holds 10000 of 20000 bytes"))
          << first.message();
      EXPECT_EQ(old_page, ReadFile(account.home / kPage));
      EXPECT_FALSE(fs::exists(account.home / "KXDEMOopen.htm"));
    }
    if (c.checked_by != nullptr) {
      EXPECT_TRUE(notices.empty()) << notices.front();
      EXPECT_EQ(2, CountCommands(account.log, c.checked_by)) << ReadFile(account.log);
    } else {
      ASSERT_EQ(1u, notices.size());
      EXPECT_EQ("Uploads to ftp://127.0.0.1:" + IntText(server.port()) +
                    "/ cannot be checked: the server reports no file sizes (SIZE) and its folder "
                    "listings (MLSD, LIST) do not show the uploaded files",
                notices.front());
      // Each way was tried once in the session, not again for the second upload.
      EXPECT_EQ(1, CountCommands(account.log, "MLSD"));
      EXPECT_EQ(1, CountCommands(account.log, "SIZE"));
    }
    const std::vector<std::string> want = c.upload_ok ? std::vector<std::string>{"KXDEMOopen.htm", kPage} : std::vector<std::string>{kPage};
    EXPECT_EQ(want, FileNames(account.home));
  }
}

// A server that will not rename over a file has the old page moved aside first; when the
// session's time runs out before the new page takes its name, the old one is put back.
// The late refusal of a rename the server did not confirm is not read as the answer to a
// later request of the session: those go on connections of their own, and the next upload
// goes through once the server renames again.
TEST_F(FtpUploadTest, AfterAnUnconfirmedRenameTheSessionGoesOnAfresh) {
  ServerProcess server;
  const Account account = NewAccount("unconfirmed");
  const std::string old_page = "old complete page";
  WriteFile(account.home / kPage, old_page);
  const fs::path faults = tmp_.path() / "unconfirmed.faults";
  WriteFile(faults, "rnto-preliminary");
  START_OR_SKIP(server, account, {"--fault-file", faults.string()});
  auto factory = Factory();
  auto connection = factory->Create();
  ASSERT_TRUE(Track(connection->Connect(Target("ftp", server.port()))).ok()) << messages_.back();
  const Status refused = Track(connection->Upload(Local("a", "first new page"), kPage));
  EXPECT_TRUE(Contains(refused.message(), "the server answered RNTO with 150")) << refused.message();
  EXPECT_EQ(old_page, ReadFile(account.home / kPage));
  WriteFile(faults, "");
  const Status taken = Track(connection->Upload(Local("b", "second new page"), kPage));
  EXPECT_TRUE(taken.ok()) << taken.message();
  const Status next = Track(connection->Upload(Local("c", "the open page"), "KXDEMOopen.htm"));
  EXPECT_TRUE(next.ok()) << next.message();
  connection->Disconnect();
  EXPECT_EQ("second new page", ReadFile(account.home / kPage));
  EXPECT_EQ((std::vector<std::string>{"KXDEMOopen.htm", kPage}), FileNames(account.home));
}

TEST_F(FtpUploadTest, TheOldPageIsPutBackWhenTheTimeRunsOutWhileItIsMovedAside) {
  ServerProcess server;
  const Account account = NewAccount("park");
  WriteFile(account.home / kPage, "old complete page");
  START_OR_SKIP(
      server, account,
      {"--fault", "no-rename-over", "--fault", "slow-refuse-after-park", "--slow-seconds", "4"});
  // Three seconds for the upload and the move aside; the server then holds the rename of
  // the new page for four, and its refusal comes after the session's end.
  FtpOptions options;
  options.session_timeout = 3;
  auto factory = Factory(options);
  auto connection = factory->Create();
  ASSERT_TRUE(Track(connection->Connect(Target("ftp", server.port()))).ok()) << messages_.back();
  const Status status = Track(connection->Upload(Local("a", "new page"), kPage));
  connection->Disconnect();
  EXPECT_FALSE(status.ok());
  EXPECT_EQ("old complete page", ReadFile(account.home / kPage));
  EXPECT_FALSE(fs::exists(account.home / ("." + kPage + ".old")));
}

// A server that reads uploads slowly, at any rate, cannot hold a session past its deadline:
// the upload under way is given up, every later one fails at once, the old page stays.
TEST_F(FtpUploadTest, ATricklingServerIsGivenUpAtTheSessionDeadline) {
  for (const char* rate : {"2", "300"}) {
    SCOPED_TRACE(std::string(rate) + " bytes a second");
    ServerProcess server;
    const Account account = NewAccount(std::string("trickle") + rate);
    WriteFile(account.home / kPage, "old complete page");
    START_OR_SKIP(server, account, {"--fault", "trickle", "--trickle-rate", rate});
    FtpOptions options;
    options.session_timeout = 2;
    auto factory = Factory(options);
    auto connection = factory->Create();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(Track(connection->Connect(Target("ftp", server.port()))).ok()) << messages_.back();
    const Status first = Track(connection->Upload(Local("a", PatternBytes(20000, 6)), kPage));
    EXPECT_FALSE(first.ok());
    EXPECT_TRUE(Contains(first.message(), "deadline of 2 seconds (SessionTimeout)"))
        << first.message();
    EXPECT_TRUE(connection->PastDeadline());
    const Status second = Track(connection->Upload(Local("b", "small"), "KXDEMOopen.htm"));
    EXPECT_FALSE(second.ok());
    EXPECT_TRUE(Contains(second.message(), "deadline")) << second.message();
    connection->Disconnect();
    const auto took = std::chrono::steady_clock::now() - start;
    // The deadline, plus what the server needs to notice the connection is gone, with room
    // for a loaded machine: the trickle alone would take hours.
    EXPECT_LT(took, std::chrono::seconds(6));
    EXPECT_EQ("old complete page", ReadFile(account.home / kPage));
    EXPECT_EQ(1, CountCommands(account.log, "STOR"));
    for (const auto& name : FileNames(account.home))
      EXPECT_TRUE(name == kPage || name == "." + kPage + ".part") << name;
  }
}

// A session's time counts only while it works: waiting while pages are built or the other
// server is sent to does not use it up, or a slow centre server would end the feed
// server's session (and be blamed on it).
TEST_F(FtpUploadTest, TheTimeBetweenUploadsIsNotTheSessions) {
  ServerProcess server;
  const Account account = NewAccount("idle");
  START_OR_SKIP(server, account, {});
  // The work (a log-in and two small uploads) takes well under the session's time even on a
  // loaded machine; the wait alone is longer than it.
  FtpOptions options;
  options.session_timeout = 3;
  auto factory = Factory(options);
  auto connection = factory->Create();
  ASSERT_TRUE(Track(connection->Connect(Target("ftp", server.port()))).ok()) << messages_.back();
  ASSERT_TRUE(Track(connection->Upload(Local("a", "first"), kPage)).ok()) << messages_.back();
  std::this_thread::sleep_for(std::chrono::milliseconds(3500));
  const Status second = Track(connection->Upload(Local("b", "second"), "KXDEMOopen.htm"));
  EXPECT_TRUE(second.ok()) << second.message();
  EXPECT_FALSE(connection->PastDeadline());
  connection->Disconnect();
  EXPECT_EQ("second", ReadFile(account.home / "KXDEMOopen.htm"));
}

// An interrupted run can leave its temporary copy on the server (and, where the server will
// not rename over a file, the parked old page); the next upload of the same page reuses
// those names instead of adding more files.
TEST_F(FtpUploadTest, LeftoversOfAnInterruptedRunAreReplaced) {
  const char* kFaults[] = {"", "no-rename-over"};
  const std::string page = "<html>fresh page</html>";
  int n = 0;
  for (const char* fault : kFaults) {
    SCOPED_TRACE(*fault ? fault : "rename over the old file");
    ServerProcess server;
    const Account account = NewAccount("leftover" + IntText(++n));
    WriteFile(account.home / kPage, "old complete page");
    WriteFile(account.home / ("." + kPage + ".part"), PatternBytes(100000, 4));
    if (*fault) WriteFile(account.home / ("." + kPage + ".old"), "parked by an earlier run");
    START_OR_SKIP(server, account,
                  *fault ? std::vector<std::string>{"--fault", fault} : std::vector<std::string>{});
    auto factory = Factory();
    auto connection = factory->Create();
    ASSERT_TRUE(Track(connection->Connect(Target("ftp", server.port()))).ok()) << messages_.back();
    EXPECT_TRUE(Track(connection->Upload(Local("p", page), kPage)).ok()) << messages_.back();
    connection->Disconnect();
    EXPECT_EQ(page, ReadFile(account.home / kPage));
    EXPECT_EQ((std::vector<std::string>{kPage}), FileNames(account.home));
  }
}

TEST_F(FtpUploadTest, FtpsUploadsOverOneLogin) {
  fs::path pem, cert;
  ASSERT_TRUE(MakeCertificate(tmp_.path(), &pem, &cert)) << ReadFile(tmp_.path() / "openssl.log");
  ServerProcess server;
  const Account account = NewAccount("tls");
  START_OR_SKIP(server, account, {"--tls", pem.string()});
  FtpOptions options;
  options.ca_file = cert.string();
  auto factory = Factory(options);
  auto connection = factory->Create();
  ASSERT_TRUE(Track(connection->Connect(Target("ftps", server.port()))).ok()) << messages_.back();
  const std::string big = PatternBytes(700000, 3);
  EXPECT_TRUE(Track(connection->Upload(Local("a", big), kPage)).ok()) << messages_.back();
  EXPECT_TRUE(Track(connection->Upload(Local("b", "open"), "KXDEMOopen.htm")).ok())
      << messages_.back();
  connection->Disconnect();
  EXPECT_TRUE(ReadFile(account.home / kPage) == big);
  EXPECT_EQ("open", ReadFile(account.home / "KXDEMOopen.htm"));
  EXPECT_EQ((std::vector<std::string>{"KXDEMOopen.htm", kPage}), FileNames(account.home));
  EXPECT_EQ(1, CountCommands(account.log, "AUTH"));
  EXPECT_EQ(1, CountCommands(account.log, "USER"));
  EXPECT_EQ(1, CountCommands(account.log, "PROT"));
}

// An ftps:// target never logs in without TLS, nor to a server it cannot verify.
TEST_F(FtpUploadTest, FtpsNeverFallsBackToPlainFtp) {
  fs::path pem, cert;
  ASSERT_TRUE(MakeCertificate(tmp_.path(), &pem, &cert)) << ReadFile(tmp_.path() / "openssl.log");
  struct Case {
    const char* what;
    bool server_tls;
    bool trust_certificate;
  };
  constexpr Case kCases[] = {{"server without TLS", false, true},
                             {"unknown certificate", true, false}};
  int n = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    ServerProcess server;
    const Account account = NewAccount("notls" + IntText(++n));
    START_OR_SKIP(server, account,
                  c.server_tls ? std::vector<std::string>{"--tls", pem.string()}
                               : std::vector<std::string>{});
    FtpOptions options;
    if (c.trust_certificate) options.ca_file = cert.string();
    auto factory = Factory(options);
    auto connection = factory->Create();
    const Status status = Track(connection->Connect(Target("ftps", server.port())));
    EXPECT_FALSE(status.ok());
    EXPECT_TRUE(Contains(status.message(), "ftps://127.0.0.1:" + IntText(server.port()) + "/"))
        << status.message();
    EXPECT_FALSE(connection->IsConnected());
    EXPECT_EQ(0, CountCommands(account.log, "USER"));
    EXPECT_EQ(0, CountCommands(account.log, "PASS"));
  }
}

}  // namespace
}  // namespace vantrel
