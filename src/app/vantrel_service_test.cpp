// The real program as a service manager runs it: stopped and reloaded by signals, writing
// into the journal, as a user without a home folder, and installed in a bin folder.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_support.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using vantrel::test_support::ReadFile;

// One run of a program in the background: standard output and error both go to one log
// file, standard input is /dev/null, no signal is blocked or ignored. Killed when the test
// leaves it running.
class Background {
 public:
  Background(const std::vector<std::string>& args, const std::vector<std::string>& env,
             const std::string& log_path)
      : log_path_(log_path) {
    std::vector<std::string> a = args, e = env;
    std::vector<char*> argv, envp;
    for (auto& s : a) argv.push_back(s.data());
    for (auto& s : e) envp.push_back(s.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, log_path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    if (posix_spawn(&pid_, argv[0], &files, &attr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attr);
  }
  ~Background() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  bool Started() const { return pid_ > 0; }
  void Signal(int signal) const { ::kill(pid_, signal); }
  std::string Log() const { return ReadFile(log_path_); }

  // Waits until the log holds |text| |count| times; false when the program ended or
  // |limit| passed first.
  bool WaitForLog(const std::string& text, milliseconds limit, int count = 1) {
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
      const std::string log = Log();
      int found = 0;
      for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++found;
      if (found >= count) return true;
      if (Ended(milliseconds(0))) return false;
      std::this_thread::sleep_for(milliseconds(20));
    }
    return false;
  }

  // Waits up to |limit| for the end; true when it ended.
  bool Ended(milliseconds limit) {
    if (pid_ <= 0) return true;
    const auto deadline = Clock::now() + limit;
    do {
      if (::waitpid(pid_, &status_, WNOHANG) == pid_) {
        pid_ = 0;
        return true;
      }
      std::this_thread::sleep_for(milliseconds(5));
    } while (Clock::now() < deadline);
    return false;
  }
  bool ExitedWith(int code) const { return pid_ == 0 && WIFEXITED(status_) && WEXITSTATUS(status_) == code; }
  std::string HowItEnded() const {
    if (pid_ != 0) return "still running";
    if (WIFSIGNALED(status_)) return "killed by signal " + std::to_string(WTERMSIG(status_));
    return "exit code " + std::to_string(WEXITSTATUS(status_));
  }

 private:
  std::string log_path_;
  pid_t pid_ = -1;
  int status_ = 0;
};

class ServiceTest : public ::testing::Test {
 protected:
  ServiceTest() : dir_(temp_.path().string()) {
    for (const char* sub : {"run", "dispatch", "feed", "www/vantrel", "work"}) fs::create_directories(dir_ + "/" + sub);
    fs::permissions(dir_ + "/run", fs::perms::owner_all);
    fs::permissions(dir_ + "/work", fs::perms::owner_all);
  }

  std::string Config(const std::string& body, const std::string& name = "vantrel.ini") {
    const std::string path = dir_ + "/" + name;
    std::ofstream(path) << "[Vantrel]\nDispatchDir = " << dir_ << "/dispatch\nFeedHost = file://" << dir_
                        << "/feed\nWorkDir = " << dir_ << "/work\n"
                        << body;
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    return path;
  }

  void WriteSample() {
#ifdef VANTREL_KORVEX_SAMPLE
    const std::string write = std::string(VANTREL_KORVEX_SAMPLE) + " --out " + dir_ +
                              "/dispatch/Korvex.mdb --seed 3 --incidents 40 --today 2026-12-31 --param WebIP=file://" +
                              dir_ + "/www > /dev/null";
    ASSERT_EQ(0, std::system(write.c_str()));
#endif
  }

  std::vector<std::string> Env(std::vector<std::string> extra = {}) const {
    std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + dir_ + "/run", "HOME=" + dir_ + "/home",
                                    "PATH=/usr/bin:/bin"};
    for (std::string& s : vantrel::test_support::SanitizerEnvironment()) env.push_back(s);
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
  }

  // Why the program cannot be run here as the user nobody, as a systemd service runs it;
  // nullptr when it can.
  static const char* CannotRunAsNobody() {
#ifndef VANTREL_KORVEX_SAMPLE
    return "korvex-sample is not part of this build";
#else
    if (::geteuid() != 0) return "needs root to run as another user";
    if (!fs::exists("/usr/bin/setpriv")) return "needs setpriv";
    return nullptr;
#endif
  }

  // The sample and a settings file without WorkDir for nobody, who gets the settings file,
  // the folders |subs| below the test's folder and the files |files|. Returns the settings
  // file.
  std::string GiveToNobody(std::initializer_list<const char*> subs, const std::vector<std::string>& files = {}) {
    WriteSample();
    const std::string config = Config("");
    fs::remove_all(dir_ + "/work");
    std::ofstream(config, std::ios::app) << "WorkDir =\n";
    for (const char* sub : subs) {
      const std::string path = dir_ + sub;
      fs::create_directories(path);
      EXPECT_EQ(0, ::chown(path.c_str(), kNobody, kNobody)) << path;
    }
    for (const std::string& file : files) EXPECT_EQ(0, ::chown(file.c_str(), kNobody, kNobody)) << file;
    EXPECT_EQ(0, ::chown(config.c_str(), kNobody, kNobody));
    return config;
  }

  // The environment systemd gives a service with a runtime and a state folder.
  std::vector<std::string> ServiceEnv() const {
    std::vector<std::string> env = {"RUNTIME_DIRECTORY=" + dir_ + "/runtime", "STATE_DIRECTORY=" + dir_ + "/state",
                                    "PATH=/usr/bin:/bin"};
    for (std::string& s : vantrel::test_support::SanitizerEnvironment()) env.push_back(s);
    return env;
  }

  // vantrel --once as nobody with the settings file |config|.
  static std::vector<std::string> AsNobody(const std::string& config) {
    return {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", VANTREL_PROGRAM,
            "--config",         config,          "--headless",    "--once"};
  }

  static constexpr unsigned kNobody = 65534;
  vantrel::test_support::TempDir temp_{"vantrel-service"};
  std::string dir_;
};

TEST_F(ServiceTest, SigtermWhileIdleEndsAtOnceAndSighupReReadsTheSettings) {
  WriteSample();
  const std::string config = Config("");
  Background run({VANTREL_PROGRAM, "--config", config, "--headless"}, Env(), dir_ + "/log.txt");
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.WaitForLog("Update cycle finished", std::chrono::seconds(90))) << run.Log();

  struct Reload {
    const char* name;
    std::string body;
    std::string want;
    int times;  // how often |want| is in the log by then
    const char* whole = nullptr;  // instead: the whole file; "" takes the file away
  };
  const std::string kept = "error: Settings not re-read, the previous ones stay in use: ";
  const Reload kReloads[] = {
      {"a misspelt key", "FeedMapPas = x\n", ": unknown setting \"FeedMapPas\" ignored (did you mean FeedMapPass?)", 1},
      {"an unclosed quote", "FeedMapUser = \"map\n",
       kept + config + ":5: the value of FeedMapUser has no closing double quote", 1},
      {"a good file", "FeedMapUser = map2\n", "(accounts map2)", 1},
      // Both would bring back every default.
      {"the file taken away", "", kept + "settings file not found: " + config, 1, ""},
      {"a misspelt section", "", kept + "the settings file " + config + " has no [Vantrel] section", 1,
       "[Vantrell]\nFeedMapUser = map3\n"},
      {"a good file again", "FeedMapUser = map4\n", "(accounts map4)", 1},
  };
  for (const Reload& r : kReloads) {
    SCOPED_TRACE(r.name);
    if (r.whole == nullptr) {
      Config(r.body);
    } else if (*r.whole == '\0') {
      fs::remove(config);
    } else {
      std::ofstream(config) << r.whole;
    }
    run.Signal(SIGHUP);
    ASSERT_TRUE(run.WaitForLog(r.want, std::chrono::seconds(20), r.times)) << run.Log();
  }
  EXPECT_NE(std::string::npos, run.Log().find("Settings re-read: settings " + config)) << run.Log();

  const auto asked = Clock::now();
  run.Signal(SIGTERM);
  ASSERT_TRUE(run.Ended(std::chrono::seconds(10))) << run.Log();
  const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - asked);
  EXPECT_TRUE(run.ExitedWith(0)) << run.HowItEnded() << run.Log();
  EXPECT_LT(took.count(), 1000) << "an idle program waits for no tick";
  EXPECT_NE(std::string::npos, run.Log().find("Vantrel ended with exit code 0\n")) << run.Log();
}

// A DISPLAY that names no X server (left over from an ssh session, or carried over by su)
// would end the program inside Qt: it runs on the console instead, and says why.
TEST_F(ServiceTest, ADisplayThatCannotBeOpenedLeavesItOnTheConsole) {
#ifndef VANTREL_PROGRAM_HAS_WINDOW
  GTEST_SKIP() << "this build has no window front end";
#else
  int unused = 200;
  while (unused < 400 && fs::exists("/tmp/.X11-unix/X" + std::to_string(unused))) ++unused;
  WriteSample();
  Background run({VANTREL_PROGRAM, "--config", Config("")},
                 Env({"DISPLAY=:" + std::to_string(unused), "XAUTHORITY=" + dir_ + "/none"}), dir_ + "/log.txt");
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.WaitForLog("Update cycle finished", std::chrono::seconds(90))) << run.Log();
  EXPECT_NE(std::string::npos, run.Log().find("warning: the display (DISPLAY=:" + std::to_string(unused) +
                                              ", WAYLAND_DISPLAY=) cannot be opened; Vantrel runs on the console"))
      << run.Log();
  run.Signal(SIGTERM);
  ASSERT_TRUE(run.Ended(std::chrono::seconds(10))) << run.Log();
  EXPECT_TRUE(run.ExitedWith(0)) << run.HowItEnded() << run.Log();
#endif
}

TEST_F(ServiceTest, AStopAskedForBeforeMainStillEndsCleanly) {
#ifndef VANTREL_EARLY_SIGTERM_PRELOAD
  GTEST_SKIP() << "the preload library is not part of this build";
#else
  std::vector<std::string> env = Env({std::string("LD_PRELOAD=") + VANTREL_EARLY_SIGTERM_PRELOAD});
  // The sanitizer runtime wants to be the first library; here it cannot be.
  bool asan = false;
  for (std::string& s : env)
    if (s.rfind("ASAN_OPTIONS=", 0) == 0) {
      s += ":verify_asan_link_order=0";
      asan = true;
    }
  if (!asan) env.push_back("ASAN_OPTIONS=verify_asan_link_order=0");
  Background run({VANTREL_PROGRAM, "--config", Config(""), "--headless"}, env, dir_ + "/log.txt");
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.Ended(std::chrono::seconds(30))) << run.Log();
  EXPECT_TRUE(run.ExitedWith(0)) << run.HowItEnded() << "\n" << run.Log();
  EXPECT_NE(std::string::npos, run.Log().find("Vantrel ended with exit code 0\n")) << run.Log();
#endif
}

TEST_F(ServiceTest, UnderTheJournalLinesCarryItsPriorityAndNoTime) {
  const std::string log_path = dir_ + "/journal.txt";
  std::ofstream(log_path).close();
  struct stat st {};
  ASSERT_EQ(0, ::stat(log_path.c_str(), &st));
  const std::string stream = "JOURNAL_STREAM=" + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
  // No database: start-up says so, no cycle publishes from settings it could not read, the
  // program says how it ended.
  Background run({VANTREL_PROGRAM, "--config", Config("Colour = blue\n"), "--headless", "--once"},
                 Env({stream}), log_path);
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.Ended(std::chrono::seconds(60))) << run.Log();
  EXPECT_TRUE(run.ExitedWith(1)) << run.HowItEnded();
  const std::string log = run.Log();
  const std::string missing = "Dispatch database not found: " + dir_ + "/dispatch/Korvex.mdb";
  struct Line {
    const char* name;
    std::string text;
  };
  const Line kLines[] = {
      {"warning", "<4>warning: " + dir_ + "/vantrel.ini:5: unknown setting ignored\n"},
      {"start", "<6>Vantrel 1.0.0 started: settings " + dir_ + "/vantrel.ini, dispatch folder " + dir_ + "/dispatch"},
      {"error", "<3>error: " + missing + "\n"},
      {"exit", "<6>Vantrel ended with exit code 1\n"},
  };
  for (const Line& l : kLines) {
    SCOPED_TRACE(l.name);
    EXPECT_NE(std::string::npos, log.find(l.text)) << log;
  }
  std::size_t lines = 0, errors = 0;
  for (std::size_t at = 0; at < log.size();) {
    const std::size_t end = log.find('\n', at);
    const std::string line = log.substr(at, end - at);
    EXPECT_EQ('<', line[0]) << "every line has its priority: " << line;
    EXPECT_EQ(std::string::npos, line.find("2026-")) << "the journal keeps the time: " << line;
    if (line.find(missing) != std::string::npos) ++errors;
    ++lines;
    at = end == std::string::npos ? log.size() : end + 1;
  }
  EXPECT_EQ(1u, errors) << "each error once:\n" << log;
  EXPECT_GE(lines, 5u);
}

TEST_F(ServiceTest, SettingsMistakesStopTheStartWithExitCode2) {
  struct Case {
    const char* name;
    std::string body;
    std::string message;
  };
  const Case kCases[] = {
      {"unclosed quote", "FeedSitePass = \"secret\n",
       dir_ + "/vantrel.ini:5: the value of FeedSitePass has no closing double quote"},
      {"unknown feed scheme", "FeedHost = sftp://site:secret@feed.example/\n",
       dir_ + "/vantrel.ini:5: FeedHost: Vantrel cannot upload with \"sftp://\""},
      {"number out of range", "ReplyTimeout = 0\n", "ReplyTimeout must be a whole number from 1 to 3600"},
      // Feed addresses that no connect could ever use.
      {"a feed port out of range", "FeedHost = ftp://feed.example:99999/\n",
       "bad server address (FeedHost in " + dir_ + "/vantrel.ini): the port must be a number from 1 to 65535"},
      {"an account in the feed address", "FeedHost = ftp://site:secret@feed.example/\n",
       "bad server address (FeedHost in " + dir_ + "/vantrel.ini): the address must not hold a user name or password"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    vantrel::test_support::Command command;
    command.args = {VANTREL_PROGRAM, "--config", Config(c.body), "--headless", "--once"};
    command.env = Env();
    command.out_file = dir_ + "/out.txt";
    command.err_file = dir_ + "/err.txt";
    const auto run = vantrel::test_support::RunCommand(command);
    EXPECT_EQ(2, run.exit_code) << run.out << run.err;
    EXPECT_EQ(0u, run.err.find("vantrel: error: ")) << run.err;
    EXPECT_NE(std::string::npos, run.err.find(c.message)) << run.err;
    EXPECT_EQ(std::string::npos, run.err.find("secret")) << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
  }
}

// A copy of the program in a bin folder behaves as an installed one: it looks for its
// settings in the system's folder of its prefix and has no dispatch folder by default.
TEST_F(ServiceTest, InstalledItNeedsDispatchDirAndFindsItsSystemSettings) {
  fs::create_directories(dir_ + "/root/usr/bin");
  fs::create_directories(dir_ + "/root/etc/vantrel");
  const std::string program = dir_ + "/root/usr/bin/vantrel";
  fs::copy_file(VANTREL_PROGRAM, program);
  vantrel::test_support::Command command;
  command.args = {program, "--headless", "--once"};
  command.env = Env();
  command.out_file = dir_ + "/out.txt";
  command.err_file = dir_ + "/err.txt";
  auto run = vantrel::test_support::RunCommand(command);
  EXPECT_EQ(2, run.exit_code) << run.out << run.err;
  EXPECT_NE(std::string::npos,
            run.err.find("vantrel: error: DispatchDir is not set: name the dispatch product's folder (the one "
                         "holding Korvex.mdb) as DispatchDir in the [Vantrel] section of " +
                         dir_ + "/root/etc/vantrel/vantrel.ini"))
      << run.err;

  const std::string system_file = dir_ + "/root/etc/vantrel/vantrel.ini";
  fs::rename(Config("", "system.ini"), system_file);
  run = vantrel::test_support::RunCommand(command);
  EXPECT_EQ(1, run.exit_code) << run.out << run.err;
  EXPECT_NE(std::string::npos, run.out.find("started: settings " + system_file + ", dispatch folder " + dir_ + "/dispatch"))
      << run.out;

}

// The settings file beside a program that is not installed is found, not named: when it
// goes away, a reload would bring back every default (the program's folder as the dispatch
// folder, no feed server). The settings in use stay.
TEST_F(ServiceTest, AFoundSettingsFileThatGoesAwayKeepsTheSettingsInUse) {
  fs::create_directories(dir_ + "/prog");
  const std::string program = dir_ + "/prog/vantrel";
  fs::copy_file(VANTREL_PROGRAM, program);
  const std::string file = Config("", "prog/vantrel.ini");
  WriteSample();
  Background run({program, "--headless"}, Env(), dir_ + "/log.txt");
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.WaitForLog("Update cycle finished", std::chrono::seconds(90))) << run.Log();
  fs::remove(file);
  run.Signal(SIGHUP);
  EXPECT_TRUE(run.WaitForLog(
      "error: Settings not re-read, the previous ones stay in use: the settings file " + file + " is gone",
      std::chrono::seconds(20)))
      << run.Log();
  EXPECT_EQ(std::string::npos, run.Log().find("Settings re-read:")) << run.Log();
}

// As a service user of systemd: no home folder, no XDG folders, only the runtime and state
// folders systemd made for it.
TEST_F(ServiceTest, AUserWithoutAHomePublishesWithTheServiceFolders) {
  if (const char* why = CannotRunAsNobody()) GTEST_SKIP() << why;
  const std::string config =
      GiveToNobody({"", "/dispatch", "/feed", "/www", "/www/vantrel", "/state", "/runtime"},
                   {dir_ + "/dispatch/Korvex.mdb"});
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  Background run(AsNobody(config), ServiceEnv(), dir_ + "/log.txt");
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.Ended(std::chrono::seconds(90))) << run.Log();
  EXPECT_TRUE(run.ExitedWith(0)) << run.HowItEnded() << "\n" << run.Log();
  EXPECT_NE(std::string::npos, run.Log().find("working folder " + dir_ + "/state/work,")) << run.Log();
  EXPECT_TRUE(fs::exists(dir_ + "/runtime/vantrel.lock"));
  for (const char* page : {"/feed/KXDEMO.htm", "/www/vantrel/KXDEMOrecent.htm", "/state/work/KXDEMOstats.htm"})
    EXPECT_TRUE(fs::exists(dir_ + page)) << page;
}

// An administrator's usual mistake with a service: a folder its user may not enter. That is
// said as it is, not as a missing file.
TEST_F(ServiceTest, AFolderTheUserMayNotEnterIsNotCalledMissing) {
  if (const char* why = CannotRunAsNobody()) GTEST_SKIP() << why;
  const std::string config = GiveToNobody({"", "/feed", "/www", "/www/vantrel", "/state", "/runtime"});
  // The dispatch folder stays root's, for root alone; so does a second copy of the settings.
  fs::permissions(dir_ + "/dispatch", fs::perms::owner_all);
  const std::string hidden = dir_ + "/private/vantrel.ini";
  fs::create_directories(dir_ + "/private");
  fs::copy_file(config, hidden);
  fs::permissions(dir_ + "/private", fs::perms::owner_all);
  struct Case {
    const char* what;
    std::string config;
    int exit_code;
    std::string said;
  };
  const Case cases[] = {
      {"the dispatch folder", config, 1,
       "Dispatch database could not be opened: " + dir_ + "/dispatch/Korvex.mdb"},
      {"the settings file's folder", hidden, 2, "cannot read the settings file " + hidden + ": Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Background run(AsNobody(c.config), ServiceEnv(), dir_ + "/log.txt");
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(run.Ended(std::chrono::seconds(90))) << run.Log();
    EXPECT_TRUE(run.ExitedWith(c.exit_code)) << run.HowItEnded() << "\n" << run.Log();
    EXPECT_NE(std::string::npos, run.Log().find(c.said)) << run.Log();
    EXPECT_NE(std::string::npos, run.Log().find("ermission denied")) << run.Log();
    EXPECT_EQ(std::string::npos, run.Log().find("not found")) << run.Log();
  }
}

}  // namespace
