// The real program, started as a user or a cron job would start it.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/workstation/instance_lock.h"

namespace {
namespace fs = std::filesystem;

struct ProgramRun {
  int exit_code = -1;
  std::string out;
  std::string err;
};

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "vantrel-prog-XXXXXX").string();
    dir_ = ::mkdtemp(tmpl.data());
    fs::create_directories(dir_ + "/run");
    fs::permissions(dir_ + "/run", fs::perms::owner_all);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string WriteConfig(const std::string& body) {
    const std::string path = dir_ + "/vantrel.ini";
    std::ofstream(path) << "[Vantrel]\n" << body;
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    return path;
  }

  // Runs the program with a private runtime, cache and home folder; waits at most two
  // minutes, then kills it.
  ProgramRun Start(std::vector<std::string> args, std::vector<std::string> extra_env = {}) {
    const std::string out_path = dir_ + "/stdout.txt";
    const std::string err_path = dir_ + "/stderr.txt";
    std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + dir_ + "/run", "XDG_CACHE_HOME=" + dir_ + "/cache",
                                    "HOME=" + dir_ + "/home", "PATH=/usr/bin:/bin"};
    env.insert(env.end(), extra_env.begin(), extra_env.end());
    args.insert(args.begin(), VANTREL_PROGRAM);
    const pid_t child = ::fork();
    if (child == 0) {
      const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(out, 1);
      ::dup2(err, 2);
      std::vector<char*> argv, envp;
      for (auto& a : args) argv.push_back(a.data());
      for (auto& e : env) envp.push_back(e.data());
      argv.push_back(nullptr);
      envp.push_back(nullptr);
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
    ProgramRun run;
    int wstatus = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (::waitpid(child, &wstatus, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &wstatus, 0);
        ADD_FAILURE() << "the program did not end in time";
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (WIFEXITED(wstatus)) run.exit_code = WEXITSTATUS(wstatus);
    run.out = Slurp(out_path);
    run.err = Slurp(err_path);
    return run;
  }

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
}

TEST_F(ProgramTest, ASecondInstanceSaysSoAndLeaves) {
  fs::create_directories(dir_ + "/run/vantrel");
  fs::permissions(dir_ + "/run/vantrel", fs::perms::owner_all);
  auto held = vantrel::workstation::InstanceLock::Acquire(dir_ + "/run/vantrel/vantrel.lock");
  ASSERT_TRUE(held.ok() && *held != nullptr);
  ProgramRun run = Start({"--config", WriteConfig(""), "--headless", "--once"});
  EXPECT_EQ(3, run.exit_code);
  EXPECT_NE(std::string::npos, run.err.find("already running")) << run.err;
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

TEST_F(ProgramTest, OnceOnASampleDatabasePrintsItsStatusLinesAndSucceeds) {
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
  for (const char* line : {" status: Connecting...\n", " status: Handling 1\n", " status: Handling 7\n",
                           " tray: Vantrel Is Updating #7\n", " status: Ready...\n"}) {
    EXPECT_NE(std::string::npos, run.out.find(line)) << line << run.out;
  }
  for (const char* page : {"/feed/KXDEMO.htm", "/feed/KXDEMOstats.htm",
                           "/www/vantrel/KXDEMO.htm", "/www/vantrel/KXDEMOrecent.htm"}) {
    EXPECT_TRUE(fs::exists(dir_ + page)) << page;
  }
#endif
}

}  // namespace
