// The real program, started as a user or a cron job would start it.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/workstation/instance_lock.h"
#include "support/test_support.h"

namespace {
namespace fs = std::filesystem;

using vantrel::test_support::Command;
using vantrel::test_support::CommandResult;
using ProgramRun = CommandResult;

class ProgramTest : public ::testing::Test {
 protected:
  ProgramTest() : dir_(temp_.path().string()) {
    fs::create_directories(dir_ + "/run");
    fs::permissions(dir_ + "/run", fs::perms::owner_all);
  }

  std::string WriteConfig(const std::string& body) {
    const std::string path = dir_ + "/vantrel.ini";
    std::ofstream(path) << "[Vantrel]\n" << body;
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    return path;
  }

  // Runs the program with a private runtime, cache and home folder; waits at most two
  // minutes, then kills it.
  ProgramRun Start(std::vector<std::string> args, std::vector<std::string> extra_env = {}) {
    Command command;
    command.args = std::move(args);
    command.args.insert(command.args.begin(), VANTREL_PROGRAM);
    command.env = {"XDG_RUNTIME_DIR=" + dir_ + "/run", "XDG_CACHE_HOME=" + dir_ + "/cache",
                   "HOME=" + dir_ + "/home", "PATH=/usr/bin:/bin"};
    command.env.insert(command.env.end(), extra_env.begin(), extra_env.end());
    command.out_file = dir_ + "/stdout.txt";
    command.err_file = dir_ + "/stderr.txt";
    command.limit = std::chrono::minutes(2);
    ProgramRun run = vantrel::test_support::RunCommand(command);
    if (run.timed_out) ADD_FAILURE() << "the program did not end in time";
    return run;
  }

  vantrel::test_support::TempDir temp_{"vantrel-prog"};
  std::string dir_;
};

TEST_F(ProgramTest, OnceWithoutADatabaseFailsNamingTheFile) {
  fs::create_directories(dir_ + "/dispatch");
  const std::string config =
      WriteConfig("DispatchDir = " + dir_ + "/dispatch\nFeedHost = file://" + dir_ + "/feed\n");
  fs::create_directories(dir_ + "/feed");
  ProgramRun run = Start({"--config", config, "--headless", "--once"});
  EXPECT_EQ(1, run.exit_code) << run.out << run.err;
  EXPECT_NE(std::string::npos, run.err.find("Dispatch database not found: " + dir_ + "/dispatch/Korvex.mdb"))
      << run.err;
  // The start line does not take the settings' defaults for the centre's.
  EXPECT_NE(std::string::npos, run.out.find("; centre's web server not known yet (the site settings did not read"))
      << run.out;
  EXPECT_EQ(std::string::npos, run.out.find("WebL off")) << run.out;
}

// Also when the first one ran with another environment: one started where the runtime
// folder was another, or none (from cron), holds the lock of the cache folder too.
TEST_F(ProgramTest, ASecondInstanceSaysSoAndLeaves) {
  for (const char* folder : {"/run/vantrel", "/cache/vantrel"}) {
    SCOPED_TRACE(folder);
    fs::create_directories(dir_ + folder);
    fs::permissions(dir_ + folder, fs::perms::owner_all);
    auto held = vantrel::workstation::InstanceLock::Acquire(dir_ + folder + "/vantrel.lock");
    ASSERT_TRUE(held.ok() && *held != nullptr);
    ProgramRun run = Start({"--config", WriteConfig(""), "--headless", "--once"});
    EXPECT_EQ(3, run.exit_code);
    EXPECT_NE(std::string::npos, run.err.find("already running for this user (lock " + dir_ + folder + "/vantrel.lock)"))
        << run.err;
  }
}

TEST_F(ProgramTest, HelpListsTheVariablesButNoSecretValue) {
  ProgramRun run = Start({"--help"}, {"VANTREL_FEEDMAPPASS=topsecret", "VANTREL_DATABASEPASSWORD=alsosecret"});
  EXPECT_EQ(0, run.exit_code);
  EXPECT_NE(std::string::npos, run.out.find("VANTREL_FEEDMAPPASS"));
  EXPECT_NE(std::string::npos, run.out.find("--once"));
  EXPECT_EQ(std::string::npos, run.out.find("topsecret"));
  EXPECT_EQ(std::string::npos, run.out.find("alsosecret"));

  run = Start({"--bogus"});
  EXPECT_EQ(2, run.exit_code);
  EXPECT_NE(std::string::npos, run.err.find("unknown option --bogus"));
}

}  // namespace

namespace {

TEST_F(ProgramTest, OnceOnASampleDatabaseLogsWhatItUpdatesAndSucceeds) {
#ifndef VANTREL_KORVEX_SAMPLE
  GTEST_SKIP() << "korvex-sample is not part of this build";
#else
  // Both servers are local folders: the feed server from the settings, the centre's own
  // server from the dispatch database.
  fs::create_directories(dir_ + "/feed");
  fs::create_directories(dir_ + "/www/vantrel");
  const std::string write = std::string(VANTREL_KORVEX_SAMPLE) + " --out " + dir_ +
                            "/Korvex.mdb --seed 1 --today 2026-12-31 --param WebIP=file://" +
                            dir_ + "/www > /dev/null";
  ASSERT_EQ(0, std::system(write.c_str()));
  const std::string config = WriteConfig("DispatchDir = " + dir_ + "\nFeedHost = file://" + dir_ +
                                         "/feed\nWorkDir = " + dir_ + "/work\n");
  ProgramRun run = Start({"--config", config, "--headless", "--once"});
  EXPECT_EQ(0, run.exit_code) << run.out << run.err;
  for (const char* line : {" Vantrel 1.0.0 started: settings " , " Update cycle started: connecting to the servers\n",
                           " Updating the frame set, banner, menus, start page, map, history and type menu pages "
                           "and the background picture (slot 1)\n",
                           " Updating the resource status page (slot 7)\n", " Update cycle finished\n",
                           " Vantrel ended with exit code 0\n"}) {
    EXPECT_NE(std::string::npos, run.out.find(line)) << line << run.out;
  }
  for (const char* page : {"/feed/KXDEMO.htm", "/feed/KXDEMOstats.htm",
                           "/www/vantrel/KXDEMO.htm", "/www/vantrel/KXDEMOrecent.htm"}) {
    EXPECT_TRUE(fs::exists(dir_ + page)) << page;
  }
#endif
}

}  // namespace
