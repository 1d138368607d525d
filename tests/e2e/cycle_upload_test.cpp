// One update cycle of the real program against two real FTP servers on 127.0.0.1: the feed
// server with its map account and its site account, and the centre's own web server. The
// servers' command logs show who logged in and in what order; their home folders show what
// arrived, the map documents included.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/number_text.h"
#include "support/ftp_test_server.h"
#include "support/test_support.h"

namespace {
namespace fs = std::filesystem;
using vantrel::test_support::RunProgram;
using vantrel::test_support::ServerProcess;
using vantrel::test_support::StartPyftpdlib;
using vantrel::test_support::Command;
using vantrel::test_support::ReadFile;
using vantrel::test_support::TempDir;

constexpr char kMapUser[] = "kxmap";
constexpr char kMapPass[] = "MapPw-q7Zk41";
constexpr char kSiteUser[] = "kxsite";
constexpr char kSitePass[] = "SitePw-X9r2m8";
constexpr char kCentreUser[] = "centreweb";
constexpr char kCentrePass[] = "CentrePw-J3d8v5";
constexpr char kWrongCentrePass[] = "WrongPw-T6n0c2";

// The smallest GIF there is (1 x 1, one colour): stands in for the dispatch product's
// background picture.
constexpr unsigned char kTinyGif[] = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0xFF, 0xFF,
    0xFF, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00,
    0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};

// The user names of a server's logins, in the order the server saw them.
std::vector<std::string> Logins(const fs::path& command_log) {
  std::vector<std::string> users;
  std::istringstream lines(ReadFile(command_log));
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("USER ", 0) == 0) users.push_back(line.substr(5));
  }
  return users;
}

std::set<std::string> FileNames(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

// What the program publishes from its working folder: the pages and the background picture.
std::set<std::string> PageFiles(const fs::path& work) {
  std::set<std::string> names;
  for (const auto& name : FileNames(work)) {
    const bool page = name.size() > 4 && name.ends_with(".htm");
    const bool picture = name.starts_with("KX") && name.ends_with("back.gif");
    if ((page || picture) && fs::is_regular_file(work / name)) names.insert(name);
  }
  return names;
}

using ProgramRun = vantrel::test_support::CommandResult;

class CycleUploadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* sub : {"feed/map", "feed/site", "www/vantrel", "dispatch", "work", "run",
                            "cache", "home", "logs"}) {
      fs::create_directories(dir_ / sub);
    }
    fs::permissions(dir_ / "work", fs::perms::owner_all);
    fs::permissions(dir_ / "run", fs::perms::owner_all);

    if (!StartPyftpdlib(
            feed_,
            {"--user", kMapUser, kMapPass, (dir_ / "feed/map").string(), "--user", kSiteUser,
             kSitePass, (dir_ / "feed/site").string(), "--log", FeedLog().string()},
            dir_ / "logs/feed.err")) {
      if (!feed_.skip_reason().empty()) GTEST_SKIP() << feed_.skip_reason();
      FAIL() << "feed server: " << feed_.error();
    }
    ASSERT_TRUE(StartPyftpdlib(centre_,
                               {"--user", kCentreUser, kCentrePass, (dir_ / "www").string(),
                                "--log", CentreLog().string()},
                               dir_ / "logs/centre.err"))
        << "centre's server: " << centre_.error();
  }

  void TearDown() override {
    feed_.Stop();
    centre_.Stop();
  }

  fs::path FeedLog() const { return dir_ / "logs/feed.log"; }
  fs::path CentreLog() const { return dir_ / "logs/centre.log"; }
  std::string CentreAddress() const { return "127.0.0.1:" + vantrel::IntText(centre_.port()); }

  // A small dispatch database whose web-server settings point at the centre's server, with
  // |web_password| as the password the program logs in with there.
  void WriteDispatchFolder(const std::string& web_password) {
    ASSERT_TRUE(RunProgram({VANTREL_KORVEX_SAMPLE,
                            "--out",
                            (dir_ / "dispatch/Korvex.mdb").string(),
                            "--seed",
                            "3",
                            "--incidents",
                            "40",
                            "--resources",
                            "12",
                            "--strikes",
                            "15",
                            "--today",
                            "2026-12-31",
                            "--param",
                            "WebL=1",
                            "--param",
                            "WebR=1",
                            "--param",
                            "WebIP=" + CentreAddress(),
                            "--param",
                            "WebDir=vantrel",
                            "--param",
                            std::string("WebName=") + kCentreUser,
                            "--web-password",
                            web_password},
                           dir_ / "logs/sample.log"))
        << ReadFile(dir_ / "logs/sample.log");
    std::ofstream(dir_ / "dispatch/KXback.gif", std::ios::binary)
        .write(reinterpret_cast<const char*>(kTinyGif), sizeof kTinyGif);
  }

  // The settings file names the feed accounts but holds no password: those come from the
  // environment only.
  fs::path WriteSettings() {
    const fs::path path = dir_ / "vantrel.ini";
    std::ofstream(path) << "[Vantrel]\n"
                        << "DispatchDir = " << (dir_ / "dispatch").string() << "\n"
                        << "WorkDir = " << (dir_ / "work").string() << "\n"
                        << "FeedHost = ftp://127.0.0.1:" << vantrel::IntText(feed_.port()) << "\n"
                        << "FeedMapUser = " << kMapUser << "\n"
                        << "FeedSiteUser = " << kSiteUser << "\n"
                        << "ConnectTimeout = 5\nReplyTimeout = 5\nStallTimeout = 5\n";
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    return path;
  }

  // Runs `vantrel --config CONFIG --headless --once` with a private runtime, cache and home
  // folder and the feed passwords in its environment; killed after 20 seconds.
  ProgramRun RunOnce(const fs::path& config) {
    Command command;
    command.args = {VANTREL_PROGRAM, "--config", config.string(), "--headless", "--once"};
    command.env = {"PATH=/usr/bin:/bin",
                   "HOME=" + (dir_ / "home").string(),
                   "XDG_RUNTIME_DIR=" + (dir_ / "run").string(),
                   "XDG_CACHE_HOME=" + (dir_ / "cache").string(),
                   std::string("VANTREL_FEEDMAPPASS=") + kMapPass,
                   std::string("VANTREL_FEEDSITEPASS=") + kSitePass};
    for (std::string& setting : vantrel::test_support::SanitizerEnvironment())
      command.env.push_back(std::move(setting));
    command.out_file = dir_ / "logs/vantrel.out";
    command.err_file = dir_ / "logs/vantrel.err";
    command.limit = std::chrono::seconds(20);
    const ProgramRun run = vantrel::test_support::RunCommand(command);
    if (run.timed_out) ADD_FAILURE() << "vantrel --once did not end within 20 seconds";
    return run;
  }

  // The cycle built the site, its background picture included.
  void ExpectPagesBuilt() {
    const std::set<std::string> pages = PageFiles(dir_ / "work");
    for (const char* name : {"KXDEMO.htm", "KXDEMOrecent.htm", "KXDEMOstats.htm", "KXDEMOback.gif"})
      EXPECT_EQ(1u, pages.count(name)) << name << " not in " << ::testing::PrintToString(pages);
  }

  // Every page of the working folder is in |folder| byte for byte, and nothing else is:
  // no temporary or parked upload file is left behind.
  void ExpectPublishedIn(const fs::path& folder) {
    SCOPED_TRACE(folder.string());
    const std::set<std::string> pages = PageFiles(dir_ / "work");
    EXPECT_EQ(pages, FileNames(folder));
    for (const auto& name : pages) {
      if (!fs::exists(folder / name)) continue;
      EXPECT_TRUE(ReadFile(dir_ / "work" / name) == ReadFile(folder / name)) << name << " differs";
    }
  }

  // The map account receives the one incident map document, byte for byte as the program
  // folder holds it; the local document and the network-link file stay in the program
  // folder, and nothing is left half-written there.
  void ExpectMapPublished() {
    EXPECT_EQ(std::set<std::string>{"Korvex_DEMO.kml"}, FileNames(dir_ / "feed/map"));
    EXPECT_TRUE(ReadFile(dir_ / "dispatch/Korvex_DEMO.kml") ==
                ReadFile(dir_ / "feed/map/Korvex_DEMO.kml"))
        << "the uploaded map differs from the built one";
    EXPECT_NE(std::string::npos, ReadFile(dir_ / "feed/map/Korvex_DEMO.kml").find("<Placemark>"));
    EXPECT_EQ((std::set<std::string>{"KXback.gif", "Korvex.kml", "Korvex.mdb", "Korvex_DEMO.kml",
                                     "Korvex_Local_DEMO.kml"}),
              FileNames(dir_ / "dispatch"));
    EXPECT_NE(std::string::npos, ReadFile(dir_ / "dispatch/Korvex_Local_DEMO.kml").find("</kml>"));
    EXPECT_NE(std::string::npos,
              ReadFile(dir_ / "dispatch/Korvex.kml")
                  .find("       <href>" + (dir_ / "dispatch").string() +
                        "/Korvex_Local_DEMO.kml</href>\r\n"));
  }

  // The menu links the public map service to the uploaded document under the feed server's
  // public address (the sample's QNMSvr).
  void ExpectMenuLinksTheMap() {
    EXPECT_NE(std::string::npos,
              ReadFile(dir_ / "work/KXDEMOleft.htm")
                  .find("<p><a href=\"http://maps.google.com/maps?q=http://127.0.0.1:8080/feed/"
                        "Orbenna/Korvex_DEMO.kml\" target=\"main\"\r\n"))
        << ReadFile(dir_ / "work/KXDEMOleft.htm");
  }

  // No password in anything the run left readable: the program's output, the servers' logs,
  // the pages and maps it wrote and published.
  void ExpectNoPasswordIn(const ProgramRun& run) {
    std::vector<std::pair<std::string, std::string>> texts = {{"stdout", run.out},
                                                              {"stderr", run.err}};
    for (const char* log : {"feed.log", "feed.err", "centre.log", "centre.err"}) {
      texts.emplace_back(log, ReadFile(dir_ / "logs" / log));
    }
    for (const char* folder : {"work", "dispatch", "feed", "www"}) {
      for (const auto& entry : fs::recursive_directory_iterator(dir_ / folder)) {
        if (entry.is_regular_file() && entry.path().extension() != ".mdb")
          texts.emplace_back(entry.path().string(), ReadFile(entry.path()));
      }
    }
    for (const char* password : {kMapPass, kSitePass, kCentrePass, kWrongCentrePass}) {
      for (const auto& [where, text] : texts) {
        EXPECT_EQ(std::string::npos, text.find(password)) << password << " appears in " << where;
      }
    }
  }

  TempDir temp_{"vantrel-cycle"};
  fs::path dir_ = temp_.path();
  ServerProcess feed_;
  ServerProcess centre_;
};

TEST_F(CycleUploadTest, PublishesTheMapAndTheSiteToBothServers) {
  WriteDispatchFolder(kCentrePass);
  const ProgramRun run = RunOnce(WriteSettings());
  EXPECT_EQ(0, run.exit_code) << run.out << run.err;

  EXPECT_EQ((std::vector<std::string>{kMapUser, kSiteUser}), Logins(FeedLog()));
  EXPECT_EQ((std::vector<std::string>{kCentreUser}), Logins(CentreLog()));

  ExpectPagesBuilt();
  ExpectPublishedIn(dir_ / "feed/site");
  ExpectPublishedIn(dir_ / "www/vantrel");
  EXPECT_EQ(std::set<std::string>{"vantrel"}, FileNames(dir_ / "www"));
  ExpectMapPublished();
  ExpectMenuLinksTheMap();
  ExpectNoPasswordIn(run);
}

TEST_F(CycleUploadTest, ARefusedCentreLoginStillPublishesToTheFeedServerAndFails) {
  WriteDispatchFolder(kWrongCentrePass);
  const ProgramRun run = RunOnce(WriteSettings());
  EXPECT_EQ(1, run.exit_code) << run.out << run.err;

  EXPECT_EQ((std::vector<std::string>{kMapUser, kSiteUser}), Logins(FeedLog()));
  EXPECT_EQ((std::vector<std::string>{kCentreUser}), Logins(CentreLog()));
  ExpectPagesBuilt();
  ExpectPublishedIn(dir_ / "feed/site");
  ExpectMapPublished();
  EXPECT_TRUE(FileNames(dir_ / "www/vantrel").empty());

  EXPECT_NE(std::string::npos, (run.out + run.err).find(CentreAddress()))
      << "the failure should name the centre's server\n"
      << run.out << run.err;
  ExpectNoPasswordIn(run);
}

}  // namespace
