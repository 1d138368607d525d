// vantrel.exe under Wine, started as a user, a scheduled task or the Start menu would start
// it: with an argument list (CreateProcessW), its own user folders in the environment, a
// dispatch folder whose name has letters outside ASCII, and the FTP servers that CTest
// started on the Linux side.

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win32/wide_text.h"
#include "platform/workstation/instance_lock.h"
#include "support/test_support.h"

namespace {
namespace fs = std::filesystem;
using vantrel::test_support::Command;
using vantrel::test_support::CommandResult;
using vantrel::test_support::ReadFile;

// The program gets the first two through its environment and the third through the sample
// database. The running servers must accept them, and the FTP test searches the program's output
// for each.
constexpr char kMapPass[] = "MapPw-q7Zk41";
constexpr char kSitePass[] = "SitePw-X9r2m8";
constexpr char kCentrePass[] = "CentrePw-J3d8v5";

std::string FileUrl(const fs::path& folder) {
  std::string text = folder.string();
  for (char& c : text)
    if (c == '\\') c = '/';
  return "file:///" + text;
}

// Gives |path| the access list |sddl| alone.
void SetAccessList(const fs::path& path, const wchar_t* sddl) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  // A failed ASSERT leaves only this function; the test that called it goes on.
  ASSERT_TRUE(::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, nullptr));
  BOOL present = FALSE;
  BOOL defaulted = FALSE;
  // Points into |descriptor|, which must therefore not be freed until the list has been set.
  PACL dacl = nullptr;
  ::GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted);
  // SetNamedSecurityInfoW takes a writable name, so it gets a copy of the path.
  std::wstring wide = path.wstring();
  // The protected flag keeps out entries inherited from the parent folder. Without it, other
  // accounts allowed there could still read a file meant to be private.
  const DWORD set = ::SetNamedSecurityInfoW(wide.data(), SE_FILE_OBJECT,
                                            DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                            nullptr, nullptr, dacl, nullptr);
  ::LocalFree(descriptor);
  ASSERT_EQ(static_cast<DWORD>(ERROR_SUCCESS), set);
}
// The owner and the system alone; everyone may read as well.
constexpr wchar_t kPrivate[] = L"D:P(A;;FA;;;OW)(A;;FA;;;SY)";
// Differs from kPrivate by one entry, read access (FR) for Everyone (WD), so a warning that
// appears with this list alone comes from that entry.
constexpr wchar_t kEveryoneReads[] = L"D:P(A;;FA;;;OW)(A;;FA;;;SY)(A;;FR;;;WD)";

// A folder that cannot be opened gives an empty set, so the test fails on the missing page rather
// than on an exception.
std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) names.insert(entry.path().filename().string());
  return names;
}

// Gives each test a folder tree of its own and points the program at it through the environment
// and the settings file. A test usually writes a sample database, then the settings, then runs the
// program and compares its output and the files it left in the tree. The tree goes away with
// temp_.
class WindowsProgramTest : public ::testing::Test {
 protected:
  WindowsProgramTest() : dir_(temp_.path()) {
    for (const char* sub : {"dispatch", "feed", "www/vantrel", "local", "roaming", "temp", "logs"})
      fs::create_directories(dir_ / sub);
  }

  fs::path Dispatch() const { return dir_ / "dispatch"; }
  // Follows from the LOCALAPPDATA that Run sets; the two have to change together.
  fs::path Work() const { return dir_ / "local" / "Vantrel" / "work"; }

  // |program| is put in front of |args|, since RunCommand starts args[0]. Failures are added with
  // ADD_FAILURE because the fatal ASSERT macros cannot be used in a function that returns a value,
  // so the test goes on with the result it gets.
  CommandResult Run(const std::string& program, std::vector<std::string> args,
                    const std::vector<std::string>& extra_env = {}) {
    Command command;
    command.args = std::move(args);
    command.args.insert(command.args.begin(), program);
    // This is the child's whole environment, but for |extra_env| and the SystemRoot that
    // RunCommand adds. The per-user folders all lie inside dir_, which keeps the runs apart from
    // the real account's settings and lock.
    command.env = {"LOCALAPPDATA=" + (dir_ / "local").string(), "APPDATA=" + (dir_ / "roaming").string(),
                   "TEMP=" + (dir_ / "temp").string(), "TMP=" + (dir_ / "temp").string(),
                   "ProgramData=" + (dir_ / "programdata").string(),
                   "PATH=C:\\windows\\system32;C:\\windows"};
    command.env.insert(command.env.end(), extra_env.begin(), extra_env.end());
    // Each run overwrites these two files, so what an earlier run printed survives only in its
    // CommandResult.
    command.out_file = dir_ / "logs" / "stdout.txt";
    command.err_file = dir_ / "logs" / "stderr.txt";
    command.limit = std::chrono::minutes(1);
    CommandResult run = vantrel::test_support::RunCommand(command);
    if (run.timed_out) ADD_FAILURE() << program << " did not end in time";
    if (run.exit_code < 0) ADD_FAILURE() << program << " did not start";
    return run;
  }

  // A small sample database in the dispatch folder; |extra| adds korvex-sample options.
  void WriteSample(std::vector<std::string> extra = {}) {
    // The sample's web address is the local www folder, so publishing to the centre needs no
    // server. |extra| comes last, and the FTP test passes a second WebIP there that has to win
    // over this one.
    std::vector<std::string> args = {"--out", (Dispatch() / "Korvex.mdb").string(), "--seed", "3",
                                     "--incidents", "40", "--today", "2026-12-31", "--param",
                                     "WebIP=" + FileUrl(dir_ / "www")};
    args.insert(args.end(), extra.begin(), extra.end());
    const CommandResult made = Run(VANTREL_KORVEX_SAMPLE, args);
    // This ends WriteSample alone. A test whose sample was not made still goes on to run the
    // program and will show further failures.
    ASSERT_EQ(0, made.exit_code) << made.out << made.err;
  }

  // The settings file, CR LF as Notepad writes it, readable by its owner alone.
  std::string WriteSettings(const std::string& lines, const wchar_t* access = kPrivate) {
    const fs::path path = dir_ / "vantrel.ini";
    // Binary, because the CR LF ends are written by hand: text mode would turn each "\n" into CR
    // LF and leave CR CR LF.
    std::ofstream out(path, std::ios::binary);
    out << "[Vantrel]\r\nDispatchDir = " << Dispatch().string() << "\r\nFeedHost = " << FileUrl(dir_ / "feed")
        << "\r\nFeedMapUser = kxmap\r\nFeedSiteUser = kxsite\r\n";
    // |lines| is split at LF and each line gets CR LF. These lines follow the fixed ones, and the
    // FTP test names FeedHost again here, relying on the later value.
    std::istringstream more(lines);
    for (std::string line; std::getline(more, line);) out << line << "\r\n";
    // Closing flushes the text, so the file is complete before its access list changes and the
    // program reads it.
    out.close();
    SetAccessList(path, access);
    return path.string();
  }

  CommandResult Once(const std::string& config, const std::vector<std::string>& extra_env = {}) {
    return Run(VANTREL_PROGRAM, {"--config", config, "--headless", "--once"}, extra_env);
  }

  // Must stay declared before dir_: members are initialized in order of declaration, and dir_ is
  // made from this folder's path.
  vantrel::test_support::TempDir temp_{"vantrel-win"};
  fs::path dir_;
};

// The cases of the Linux program tests, with the same outcome: exit code and message.
TEST_F(WindowsProgramTest, OnceEndsAsOnLinux) {
  struct Case {
    const char* name;
    bool database;
    std::vector<std::string> sample;  // korvex-sample options
    const char* settings;
    int exit_code;
    // Looked for anywhere in the error output, so the program may print more around it.
    std::string err_part;
  };
  const Case kCases[] = {
      {"a database", true, {}, "", 0, ""},
      {"a database with its password", true, {"--password", "s3cret"}, "DatabasePassword = s3cret", 0, ""},
      {"a wrong password", true, {"--password", "s3cret"}, "DatabasePassword = wrong1", 1,
       (Dispatch() / "Korvex.mdb").string() + ": wrong database password"},
      {"no password for a database that has one", true, {"--password", "s3cret"}, "", 1,
       "the database has a password and none is set"},
      {"no database", false, {}, "", 1, "Dispatch database not found: " + (Dispatch() / "Korvex.mdb").string()},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Each case starts with an empty dispatch folder and feed. Otherwise the last case would find
    // the database of the one before it, and pages published earlier could hide a run that
    // published none.
    fs::remove_all(Dispatch());
    fs::remove_all(dir_ / "feed");
    fs::create_directories(Dispatch());
    fs::create_directories(dir_ / "feed");
    if (c.database) WriteSample(c.sample);
    // The settings file is written anew at the same path for each case. That works because
    // kPrivate leaves its owner full access.
    const CommandResult run = Once(WriteSettings(c.settings));
    EXPECT_EQ(c.exit_code, run.exit_code) << run.out << run.err;
    EXPECT_NE(std::string::npos, run.err.find(c.err_part)) << run.err;
    // The files are read back in binary, so the CR is still there to be checked.
    EXPECT_NE(std::string::npos, run.out.find("Vantrel ended with exit code " + std::to_string(c.exit_code) + "\r\n"))
        << "every line ends as Windows text does: " << run.out;
    if (c.exit_code == 0) {
      // The program names its own working folder, which shows that it took the one under the
      // test's LOCALAPPDATA.
      EXPECT_NE(std::string::npos, run.out.find("working folder " + Work().string())) << run.out;
      const std::set<std::string> published = Names(dir_ / "feed");
      for (const char* page : {"KXDEMO.htm", "KXDEMOrecent.htm", "KXDEMOstats.htm", "Korvex_DEMO.kml"})
        EXPECT_EQ(1u, published.count(page)) << page;
      // Compares the page as built in the working folder with the copy published through the
      // sample's WebIP.
      EXPECT_EQ(ReadFile(Work() / "KXDEMOrecent.htm"), ReadFile(dir_ / "www" / "vantrel" / "KXDEMOrecent.htm"));
      EXPECT_TRUE(fs::exists(Dispatch() / "Korvex.kml"));
    }
  }
}

// The test process itself plays the first instance. It has to take the very lock file that the
// program works out from LOCALAPPDATA, and |held| has to live until the run is over.
TEST_F(WindowsProgramTest, ASecondInstanceSaysSoAndLeaves) {
  // No run has made this folder yet, and the lock file needs it.
  fs::create_directories(dir_ / "local" / "Vantrel");
  const std::string lock = (dir_ / "local" / "Vantrel" / "vantrel.lock").string();
  auto held = vantrel::workstation::InstanceLock::Acquire(lock);
  // Acquire can succeed and still hand back null, so both are checked; without the lock in hand
  // the run below would prove nothing.
  ASSERT_TRUE(held.ok() && *held != nullptr);
  const CommandResult run = Once(WriteSettings(""));
  // No database was written, which alone would end a run with 1. Getting 3 shows that the lock is
  // looked at first.
  EXPECT_EQ(3, run.exit_code) << run.out << run.err;
  EXPECT_NE(std::string::npos, run.err.find("Vantrel is already running for this user (lock " + lock + ")"))
      << run.err;
}

// The settings file warns when it holds a password that other accounts can read, never
// showing the password.
TEST_F(WindowsProgramTest, ASettingsFileOthersCanReadIsToldWithoutItsSecret) {
  struct Case {
    const char* name;
    const wchar_t* access;
    const char* settings;
    bool warns;
  };
  const Case kCases[] = {
      {"everyone reads a password", kEveryoneReads, "FeedSitePass = hunter2", true},
      {"only the owner reads the password", kPrivate, "FeedSitePass = hunter2", false},
      {"everyone reads, but no password", kEveryoneReads, "", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // No sample database is made, so the exit code says nothing about the access list and is not
    // compared. The warning has to come even in a run that fails.
    const CommandResult run = Run(VANTREL_PROGRAM, {"--config", WriteSettings(c.settings, c.access), "--headless",
                                                    "--once"});
    const bool warned = run.err.find("holds a password and can be read by other accounts (Everyone)") !=
                        std::string::npos;
    // Compared both ways: the second and third cases each take away one of the two conditions, and
    // then the warning must stay away.
    EXPECT_EQ(c.warns, warned) << run.err;
    // Checked in each case, since the password could also slip out through a message other than
    // the warning.
    EXPECT_EQ(std::string::npos, run.err.find("hunter2"));
    EXPECT_EQ(std::string::npos, run.out.find("hunter2"));
  }
}

TEST_F(WindowsProgramTest, HelpVersionAndABadOption) {
  // The variable is set so that there is a value to leak: help must show its name but not what it
  // holds.
  const CommandResult help = Run(VANTREL_PROGRAM, {"--help"}, {"VANTREL_FEEDMAPPASS=topsecret"});
  EXPECT_EQ(0, help.exit_code);
  EXPECT_NE(std::string::npos, help.out.find("VANTREL_FEEDMAPPASS"));
  EXPECT_NE(std::string::npos, help.out.find("%APPDATA%\\Vantrel\\vantrel.ini")) << help.out;
  EXPECT_EQ(std::string::npos, help.out.find("SIGHUP")) << "no Linux signals on Windows";
  EXPECT_EQ(std::string::npos, help.out.find("topsecret"));
  const CommandResult version = Run(VANTREL_PROGRAM, {"--version"});
  EXPECT_EQ(0, version.exit_code);
  // The whole output is compared, so an extra line or a bare LF fails the test.
  EXPECT_EQ("vantrel 1.0.0\r\n", version.out);
  const CommandResult bad = Run(VANTREL_PROGRAM, {"--frobnicate"});
  // A bad option has a code of its own, apart from 1 for a failed run and 3 for a second instance.
  EXPECT_EQ(2, bad.exit_code);
  EXPECT_NE(std::string::npos, bad.err.find("vantrel: error: ")) << bad.err;
}

// vantrel-query.exe takes its arguments through the C runtime's narrow command line, which
// the manifest makes UTF-8: a database in a folder named with letters outside ASCII opens.
TEST_F(WindowsProgramTest, QueryReadsTheDatabaseOfTheSettingsFile) {
  // One database and one settings file serve all the cases, as they only differ in arguments.
  WriteSample({"--password", "s3cret"});
  const std::string config = WriteSettings("DatabasePassword = s3cret");
  const std::string select = "SELECT ParamCode FROM Param WHERE ParamCode = 'CenterID'";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int exit_code;
    std::string out;
  };
  const Case kCases[] = {
      {"the settings file's database and password", {"--config", config, select}, 0, "ParamCode\r\nCenterID\r\n"},
      {"the database named, its password from the environment",
       {"--db=" + (Dispatch() / "Korvex.mdb").string(), "--password-env", "PW", select}, 0,
       "ParamCode\r\nCenterID\r\n"},
      {"a statement that deletes", {"--config", config, "DELETE FROM Param"}, 2, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // PW is set in every case, but only the second one names it, with --password-env. That case
    // passes no --config, so its password can come from nowhere else in the test.
    const CommandResult run = Run(VANTREL_QUERY_PROGRAM, c.args, {"PW=s3cret"});
    EXPECT_EQ(c.exit_code, run.exit_code) << run.out << run.err;
    // Exact text: the column's name as a heading, then one line for the row.
    EXPECT_EQ(c.out, run.out);
    EXPECT_EQ(std::string::npos, run.err.find("s3cret"));
  }
}

// The servers of ftp_servers.sh: name -> value ("feed" -> port, "ca" -> file).
std::map<std::string, std::string> Servers() {
  // An unreadable list leaves the map empty, which the test reports as having no servers.
  std::map<std::string, std::string> servers;
  std::istringstream lines(ReadFile(VANTREL_E2E_SERVERS));
  for (std::string line; std::getline(lines, line);) {
    // Cut at the first blank only, so a value may hold blanks itself: "ca /tmp/my dir/ca.pem"
    // gives the whole path. Lines without a blank are passed over, and a repeated name keeps its
    // last value.
    const auto blank = line.find(' ');
    if (blank != std::string::npos) servers[line.substr(0, blank)] = line.substr(blank + 1);
  }
  return servers;
}

// A whole cycle against real servers: the feed server by FTP, the centre's own server by
// explicit FTPS checked against the CaFile; with a CaFile of another certificate the
// centre's server is refused.
TEST_F(WindowsProgramTest, PublishesByFtpAndFtpsWithItsCaFile) {
  auto servers = Servers();
  // Asked before the servers are required, so a list that holds only a reason to skip does not
  // count as a failure.
  if (servers.count("skip")) GTEST_SKIP() << servers["skip"];
  ASSERT_TRUE(servers.count("feed") && servers.count("centre")) << "no servers: run the test through CTest";
  // The servers' home folders lie beside their list. The program uploads over the network, and the
  // test reads the results straight from disk.
  const fs::path root = fs::path(VANTREL_E2E_SERVERS).parent_path();
  // A remote folder of this test alone on each server.
  const std::string folder = "win-" + std::to_string(::GetCurrentProcessId());
  // Made from this side before the run, one in the home of each of the three accounts; the
  // comparisons at the end read the same folders.
  for (const char* home : {"feed/map", "feed/site", "www"}) fs::create_directories(root / home / folder);
  WriteSample({"--param", "WebIP=ftps://127.0.0.1:" + servers["centre"], "--param", "WebDir=" + folder, "--param",
               "WebName=centreweb", "--web-password", kCentrePass, "--param", "WebL=1", "--param", "WebR=1"});
  // Only the feed's passwords go this way; the centre's is written into the sample database by
  // --web-password.
  const std::vector<std::string> env = {std::string("VANTREL_FEEDMAPPASS=") + kMapPass,
                                        std::string("VANTREL_FEEDSITEPASS=") + kSitePass};
  struct Case {
    const char* name;
    std::string ca_file;
    int exit_code;
  };
  // The cases differ in the CA file alone, so the second one's failure can be put down to the
  // certificate.
  const Case kCases[] = {{"the server's certificate", servers["ca"], 0},
                         {"another certificate", servers["other-ca"], 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // In the test's folder, whose name has letters outside ASCII: libcurl reads it by its
    // UTF-16 name.
    const fs::path ca_file = dir_ / "trusted.pem";
    // The list is UTF-8 text, hence u8path. The second case replaces the first one's certificate
    // under the same name.
    fs::copy_file(fs::u8path(c.ca_file), ca_file, fs::copy_options::overwrite_existing);
    const std::string config = WriteSettings("FeedHost = ftp://127.0.0.1:" + servers["feed"] + "/" + folder +
                                             "\nCaFile = " + ca_file.string() +
                                             "\nConnectTimeout = 10\nReplyTimeout = 10\nStallTimeout = 10");
    const CommandResult run = Once(config, env);
    EXPECT_EQ(c.exit_code, run.exit_code) << run.out << run.err;
    for (const char* secret : {kMapPass, kSitePass, kCentrePass}) {
      EXPECT_EQ(std::string::npos, run.out.find(secret));
      EXPECT_EQ(std::string::npos, run.err.find(secret));
    }
    // The refused run must say which of the two servers failed, as the feed server is still
    // reachable.
    if (c.exit_code != 0) {
      EXPECT_NE(std::string::npos, run.err.find("centre's web server")) << run.err;
      // The servers still hold the first case's copies, so comparing them here would prove nothing
      // about this run.
      continue;
    }
    for (const char* page : {"KXDEMO.htm", "KXDEMOrecent.htm", "KXDEMOstats.htm", "KXDEMOback.gif"}) {
      SCOPED_TRACE(page);
      const std::string built = ReadFile(Work() / page);
      // ReadFile gives an empty string for a missing file, so without this check a page missing
      // everywhere would compare equal to its copies.
      ASSERT_FALSE(built.empty());
      // Comparing inside EXPECT_TRUE keeps a failure short: EXPECT_EQ would print both files, the
      // bytes of the GIF included.
      EXPECT_TRUE(built == ReadFile(root / "www" / folder / page)) << "the centre's copy differs";
      EXPECT_TRUE(built == ReadFile(root / "feed/site" / folder / page)) << "the feed server's copy differs";
    }
    // The map file is taken from the dispatch folder, not the working folder, and arrives under
    // the feed's map account rather than its site account.
    EXPECT_TRUE(ReadFile(Dispatch() / "Korvex_DEMO.kml") == ReadFile(root / "feed/map" / folder / "Korvex_DEMO.kml"));
  }
}

}  // namespace
