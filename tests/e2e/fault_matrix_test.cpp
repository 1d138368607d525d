// The real program against faults of its servers and of its database, one row each: after
// a clean cycle has published the site to the feed server and the centre's own server, a
// cycle under the fault must not crash, must leave no partial file under a final name and
// the published pages as they were, and must say what went wrong; the cycle after the fault
// is gone publishes everything again.
//
// The same rig also checks that no user name, password, host or folder from the settings or
// the database can smuggle a command to a server: both servers log every command they get.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/number_text.h"
#include "jet_writer/jet_writer.h"
#include "korvex_sample/sample_database.h"
#include "support/ftp_test_server.h"
#include "support/mdb_damage.h"
#include "support/test_support.h"

namespace {
namespace fs = std::filesystem;
using vantrel::IntText;
using vantrel::test_support::ServerProcess;
using vantrel::test_support::StartPyftpdlib;
using vantrel::test_support::ClosedPort;
using vantrel::test_support::ReadFile;
using vantrel::test_support::TempDir;
using vantrel::test_support::WriteFile;
using ProgramRun = vantrel::test_support::CommandResult;
using Folder = std::map<std::string, std::string>;  // file name -> bytes

constexpr char kMapUser[] = "kxmap";
constexpr char kMapPass[] = "MapPw-q7Zk41";
constexpr char kSiteUser[] = "kxsite";
constexpr char kSitePass[] = "SitePw-X9r2m8";
constexpr char kCentreUser[] = "centreweb";
constexpr char kCentrePass[] = "CentrePw-J3d8v5";

Folder Contents(const fs::path& folder) {
  Folder files;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file()) files[entry.path().filename().string()] = ReadFile(entry.path());
  return files;
}

// The name an upload uses on the server before it is renamed into place.
bool IsTemporaryName(const std::string& name) {
  return name.size() > 6 && name.front() == '.' && name.ends_with(".part");
}

// A dispatch folder, a settings file and two pyftpdlib servers whose faults can be switched
// between runs of `vantrel --once`.
class Rig {
 public:
  Rig() {
    for (const char* sub : {"feed/map", "feed/site", "www/vantrel", "dispatch", "work", "run",
                            "cache", "home", "logs"}) {
      fs::create_directories(dir_ / sub);
    }
    fs::permissions(dir_ / "work", fs::perms::owner_all);
    fs::permissions(dir_ / "run", fs::perms::owner_all);
  }

  // Starts both servers; false with |skip| set when pyftpdlib is missing.
  bool StartServers(int fault_after, int trickle_rate, std::string& skip) {
    const std::vector<std::string> common = {"--fault-after", IntText(fault_after),
                                             "--trickle-rate", IntText(trickle_rate)};
    std::vector<std::string> feed = {"--user", kMapUser, kMapPass, (dir_ / "feed/map").string(),
                                     "--user", kSiteUser, kSitePass,
                                     (dir_ / "feed/site").string(), "--log", FeedLog().string(),
                                     "--fault-file", (dir_ / "logs/feed.faults").string()};
    feed.insert(feed.end(), common.begin(), common.end());
    if (!StartPyftpdlib(feed_, feed, dir_ / "logs/feed.err")) {
      skip = feed_.skip_reason();
      if (skip.empty()) ADD_FAILURE() << "feed server: " << feed_.error();
      return false;
    }
    std::vector<std::string> centre = {"--user", kCentreUser, kCentrePass, (dir_ / "www").string(),
                                       "--log", CentreLog().string(), "--fault-file",
                                       (dir_ / "logs/centre.faults").string()};
    centre.insert(centre.end(), common.begin(), common.end());
    if (!StartPyftpdlib(centre_, centre, dir_ / "logs/centre.err")) {
      ADD_FAILURE() << "centre's server: " << centre_.error();
      return false;
    }
    return true;
  }

  // The faults both servers show from their next command on; "" for none.
  void SetServerFaults(const std::string& faults) {
    WriteFile(dir_ / "logs/feed.faults", faults);
    WriteFile(dir_ / "logs/centre.faults", faults);
  }

  // The sample dispatch database, its web-server parameters pointing at the centre's
  // server (or |centre_address|), edited by |edit| and damaged by |damage| once written.
  void WriteDatabase(const std::function<void(korvex_sample::SampleOptions&)>& options_edit = {},
                     const std::function<void(jet_writer::Database&)>& edit = {},
                     const std::function<bool(const fs::path&)>& damage = {},
                     const std::string& centre_address = "") {
    korvex_sample::SampleOptions options;
    options.seed = 3;
    options.incidents = 40;
    options.resources = 12;
    options.strikes = 15;
    options.web_password = kCentrePass;
    options.params = {{"WebL", "1"},
                      {"WebR", "1"},
                      {"WebIP", centre_address.empty() ? CentreAddress() : centre_address},
                      {"WebDir", "vantrel"},
                      {"WebName", kCentreUser}};
    if (options_edit) options_edit(options);
    jet_writer::Database db = korvex_sample::BuildSampleDatabase(options);
    if (edit) edit(db);
    const fs::path file = dir_ / "dispatch/Korvex.mdb";
    const vantrel::Status written = jet_writer::WriteDatabase(db, file);
    ASSERT_TRUE(written.ok()) << written.message();
    if (damage) {
      ASSERT_TRUE(damage(file)) << "the damage found nothing to damage";
    }
    WriteFile(dir_ / "dispatch/KXback.gif", std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14));
  }

  // The settings file; passwords come from the environment unless |extra| sets them.
  void WriteSettings(const std::string& feed_host = "", const std::string& extra = "",
                     int session_timeout = 60) {
    const fs::path path = dir_ / "vantrel.ini";
    std::ofstream(path, std::ios::binary)
        << "[Vantrel]\n"
        << "DispatchDir = " << (dir_ / "dispatch").string() << "\n"
        << "WorkDir = " << (dir_ / "work").string() << "\n"
        << "FeedHost = " << (feed_host.empty() ? FeedHost() : feed_host) << "\n"
        << "FeedMapUser = " << kMapUser << "\n"
        << "FeedSiteUser = " << kSiteUser << "\n"
        << "ConnectTimeout = 3\nReplyTimeout = 3\nStallTimeout = 2\n"
        << "SessionTimeout = " << session_timeout << "\n"
        << extra;
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
  }

  // `vantrel --config vantrel.ini --headless --once` with private folders and the feed
  // passwords in its environment; |env| replaces variables ("NAME=value") or drops them
  // (a bare "NAME"). Killed after 90 seconds: a sanitized build on a busy machine is slow.
  ProgramRun RunOnce(const std::vector<std::string>& env = {}) {
    vantrel::test_support::Command command;
    command.args = {VANTREL_PROGRAM, "--config", (dir_ / "vantrel.ini").string(), "--headless",
                    "--once"};
    command.env = {"PATH=/usr/bin:/bin",
                   "HOME=" + (dir_ / "home").string(),
                   "XDG_RUNTIME_DIR=" + (dir_ / "run").string(),
                   "XDG_CACHE_HOME=" + (dir_ / "cache").string(),
                   std::string("VANTREL_FEEDMAPPASS=") + kMapPass,
                   std::string("VANTREL_FEEDSITEPASS=") + kSitePass};
    for (const std::string& change : env) {
      const std::string name = change.substr(0, change.find('='));
      std::erase_if(command.env, [&](const std::string& e) { return e.rfind(name + "=", 0) == 0; });
      if (change.find('=') != std::string::npos) command.env.push_back(change);
    }
    for (std::string& setting : vantrel::test_support::SanitizerEnvironment())
      command.env.push_back(std::move(setting));
    command.out_file = dir_ / "logs/vantrel.out";
    command.err_file = dir_ / "logs/vantrel.err";
    command.limit = std::chrono::seconds(90);
    const ProgramRun run = vantrel::test_support::RunCommand(command);
    EXPECT_FALSE(run.timed_out) << "vantrel --once did not end within 90 seconds";
    // A crash or a sanitizer report is never an acceptable way to fail.
    EXPECT_NE(-1, run.exit_code) << run.err;
    EXPECT_EQ(std::string::npos, run.err.find("Sanitizer")) << run.err;
    EXPECT_EQ(std::string::npos, run.err.find("runtime error")) << run.err;
    return run;
  }

  // The published copies: the site on the feed server and on the centre's server.
  std::vector<fs::path> SiteFolders() const { return {dir_ / "feed/site", dir_ / "www/vantrel"}; }

  // What the cycle built: the pages and the background picture of the working folder.
  Folder Built() const {
    Folder pages;
    for (const auto& [name, bytes] : Contents(dir_ / "work")) {
      if (name.ends_with(".htm") || (name.starts_with("KX") && name.ends_with("back.gif")))
        pages[name] = bytes;
    }
    return pages;
  }

  // Every built page is on both servers byte for byte, and nothing else is.
  void ExpectEverythingPublished() const {
    const Folder built = Built();
    ASSERT_GE(built.size(), 20u);
    for (const fs::path& folder : SiteFolders()) {
      SCOPED_TRACE(folder.string());
      const Folder published = Contents(folder);
      EXPECT_EQ(built.size(), published.size());
      for (const auto& [name, bytes] : published) {
        auto it = built.find(name);
        EXPECT_TRUE(it != built.end() && it->second == bytes) << name;
      }
    }
  }

  fs::path FeedLog() const { return dir_ / "logs/feed.log"; }
  fs::path CentreLog() const { return dir_ / "logs/centre.log"; }
  std::string FeedHost() const { return "ftp://127.0.0.1:" + IntText(feed_.port()); }
  std::string CentreAddress() const { return "127.0.0.1:" + IntText(centre_.port()); }
  const fs::path& dir() const { return dir_; }

 private:
  TempDir temp_{"vantrel-faults"};
  fs::path dir_ = temp_.path();
  ServerProcess feed_;
  ServerProcess centre_;
};

// One fault: how it is brought about, what the faulted cycle must say, and what it may
// change on the servers. Rows are written as Fault("Name").Server(...).Says({...}).
struct FaultRow {
  std::string name;
  std::string server_faults;  // shown by both servers during the faulted cycle
  int fault_after = 0;        // bytes of an upload a drop or stall lets through
  int trickle_rate = 300;     // bytes a second of "trickle"
  int session_timeout = 60;   // SessionTimeout of the faulted cycle
  bool unreachable = false;   // nothing listens where the settings and the database point
  std::function<void(jet_writer::Database&)> edit_db;
  std::function<bool(const fs::path&)> damage_db;
  std::vector<std::string> messages;  // each appears in the faulted cycle's output
  // True: not one published file may change. False: a file may also be replaced whole by
  // its new page, except those in |unchanged|.
  bool nothing_sent = true;
  std::vector<std::string> unchanged;

  FaultRow& Server(std::string faults) {
    server_faults = std::move(faults);
    return *this;
  }
  FaultRow& After(int bytes) {
    fault_after = bytes;
    return *this;
  }
  FaultRow& Rate(int bytes_a_second) {
    trickle_rate = bytes_a_second;
    return *this;
  }
  FaultRow& Deadline(int seconds) {
    session_timeout = seconds;
    return *this;
  }
  FaultRow& Unreachable() {
    unreachable = true;
    return *this;
  }
  FaultRow& EditDb(std::function<void(jet_writer::Database&)> edit) {
    edit_db = std::move(edit);
    return *this;
  }
  FaultRow& DamageDb(std::function<bool(const fs::path&)> damage) {
    damage_db = std::move(damage);
    return *this;
  }
  // Some pages may be published new; |keep| stay as they were.
  FaultRow& SomeSent(std::vector<std::string> keep = {}) {
    nothing_sent = false;
    unchanged = std::move(keep);
    return *this;
  }
  FaultRow& Says(std::vector<std::string> texts) {
    messages = std::move(texts);
    return *this;
  }
};

FaultRow Fault(const char* name) {
  FaultRow row;
  row.name = name;
  return row;
}

void DropTable(jet_writer::Database& db, const std::string& name) {
  std::erase_if(db.tables, [&](const jet_writer::Table& t) { return t.name == name; });
}

// A server too slow to finish meets the session deadline of the faulted cycle.
constexpr int kShortDeadline = 5;

const std::vector<FaultRow>& FaultRows() {
  static const std::vector<FaultRow> kRows = {
      Fault("RefusedLogin")
          .Server("refuse-login")
          .Says({"the feed server refused user 'kxmap' (FeedMapUser/FeedMapPass)",
                 "the feed server refused user 'kxsite' (FeedSiteUser/FeedSitePass)",
                 "the centre's web server refused user 'centreweb' (WebName/Counter2)"}),
      Fault("NothingListening")
          .Unreachable()
          .Says({"(check FeedHost)", "(check WebIP)",
                 "No upload connection could be made; the due pages stay due"}),
      Fault("ConnectionDroppedMidFile").Server("drop").After(1000).SomeSent().Says({"426"}),
      Fault("Stall").Server("stall").Deadline(kShortDeadline).Says({"the due pages stay due"}),
      Fault("Trickle2BytesASecond")
          .Server("trickle")
          .Rate(2)
          .Deadline(kShortDeadline)
          .Says({"Slot 1 ", "deadline of 5 seconds (SessionTimeout)"}),
      Fault("Trickle300BytesASecond")
          .Server("trickle")
          .Rate(300)
          .Deadline(kShortDeadline)
          .SomeSent()
          .Says({"deadline of 5 seconds (SessionTimeout)", "the due pages stay due"}),
      Fault("RenameRefused")
          .Server("refuse-rnto")
          .Says({"the server refused to rename the uploaded file into place"}),
      Fault("DiskFull").Server("disk-full").Says({"552"}),
      Fault("TruncationWithSize").Server("truncate").Says({"the server holds"}),
      Fault("TruncationWithoutSize").Server("truncate no-size").Says({"the server holds"}),
      Fault("SiteSettingsNotRead")
          .EditDb([](jet_writer::Database& db) { DropTable(db, "IncidentType"); })
          .Says({"Site settings not fully read: ", "IncidentType"}),
      Fault("DisplaySettingsNotRead")
          .EditDb([](jet_writer::Database& db) { DropTable(db, "VTFields"); })
          .Says({"Display settings not read: ", "VTFields"}),
      Fault("DamagedDBTime")
          .DamageDb([](const fs::path& file) {
            return vantrel::test_support::DamageTableDefinition(file, "dbDate");
          })
          .Says({"Dispatch database not read whole, nothing published: ",
                 "table DBTime is damaged"}),
  };
  return kRows;
}

class FaultMatrix : public ::testing::TestWithParam<FaultRow> {};

TEST_P(FaultMatrix, NothingPublishedIsDamagedAndTheNextCyclePublishesEverything) {
  const FaultRow& row = GetParam();
  Rig rig;
  std::string skip;
  if (!rig.StartServers(row.fault_after, row.trickle_rate, skip)) {
    if (!skip.empty()) GTEST_SKIP() << skip;
    return;
  }

  // A clean cycle publishes the site to both servers.
  rig.SetServerFaults("");
  rig.WriteDatabase();
  rig.WriteSettings();
  const ProgramRun clean = rig.RunOnce();
  ASSERT_EQ(0, clean.exit_code) << clean.out << clean.err;
  rig.ExpectEverythingPublished();
  std::vector<Folder> before;
  for (const fs::path& folder : rig.SiteFolders()) before.push_back(Contents(folder));

  // The faulted cycle.
  rig.SetServerFaults(row.server_faults);
  const ClosedPort closed;
  const int nobody = closed.port();
  rig.WriteSettings(row.unreachable ? "ftp://127.0.0.1:" + IntText(nobody) : "", "",
                    row.session_timeout);
  if (row.unreachable) {
    rig.WriteDatabase({}, {}, {}, "127.0.0.1:" + IntText(nobody));
  } else if (row.edit_db || row.damage_db) {
    rig.WriteDatabase({}, row.edit_db, row.damage_db);
  }
  const ProgramRun faulted = rig.RunOnce();
  EXPECT_EQ(1, faulted.exit_code) << faulted.out << faulted.err;
  const std::string said = faulted.out + faulted.err;
  for (const std::string& message : row.messages)
    EXPECT_NE(std::string::npos, said.find(message)) << "no \"" << message << "\" in\n" << said;

  const Folder built = rig.Built();
  for (std::size_t i = 0; i < before.size(); ++i) {
    SCOPED_TRACE(rig.SiteFolders()[i].string());
    const Folder after = Contents(rig.SiteFolders()[i]);
    for (const auto& [name, bytes] : before[i])
      EXPECT_TRUE(after.count(name)) << name << " is gone";
    for (const auto& [name, bytes] : after) {
      // A transfer given up half-way may leave its temporary copy; the next upload of that
      // page replaces it.
      if (IsTemporaryName(name)) continue;
      auto old = before[i].find(name);
      ASSERT_TRUE(old != before[i].end()) << "new file " << name;
      if (bytes == old->second) continue;
      const bool may_change = !row.nothing_sent &&
                              std::find(row.unchanged.begin(), row.unchanged.end(), name) ==
                                  row.unchanged.end();
      auto fresh = built.find(name);
      EXPECT_TRUE(may_change && fresh != built.end() && fresh->second == bytes)
          << name << " was changed, and is not the page this cycle built";
    }
  }

  // With the fault gone, the next cycle publishes everything.
  rig.SetServerFaults("");
  rig.WriteDatabase();
  rig.WriteSettings();
  const ProgramRun healed = rig.RunOnce();
  EXPECT_EQ(0, healed.exit_code) << healed.out << healed.err;
  rig.ExpectEverythingPublished();
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultMatrix, ::testing::ValuesIn(FaultRows()),
                         [](const ::testing::TestParamInfo<FaultRow>& info) {
                           return info.param.name;
                         });

// One value with a line break (or NUL), from the settings file, the environment or the
// dispatch database. The injected text logs in where it can and deletes a file on the
// server: refused before connecting, it never reaches either server.
struct InjectionRow {
  const char* name;
  const char* setting;  // named in the refusal
  const char* field;    // "password", "user name", "host", "remote folder"
  std::function<std::vector<std::string>(Rig&)> apply;  // returns extra environment
  int exit_code = 1;
  const char* refusal = nullptr;  // what is said instead of the connect's refusal
};

constexpr char kDelete[] = "\r\nDELE victim.htm";

const std::vector<InjectionRow>& InjectionRows() {
  static const std::vector<InjectionRow> kRows = {
      {"FeedMapUserFromTheEnvironment", "FeedMapUser", "user name",
       [](Rig&) {
         return std::vector<std::string>{std::string("VANTREL_FEEDMAPUSER=") + kMapUser +
                                         "\r\nPASS " + kMapPass + kDelete};
       }},
      {"FeedMapPassFromTheEnvironment", "FeedMapPass", "password",
       [](Rig&) {
         return std::vector<std::string>{std::string("VANTREL_FEEDMAPPASS=") + kMapPass + kDelete};
       }},
      {"FeedMapPassWithACarriageReturnFromTheFile", "FeedMapPass", "password",
       [](Rig& rig) {
         rig.WriteSettings("", std::string("FeedMapPass = ") + kMapPass + "\rDELE victim.htm\n");
         return std::vector<std::string>{"VANTREL_FEEDMAPPASS"};
       }},
      {"FeedSiteUserFromTheEnvironment", "FeedSiteUser", "user name",
       [](Rig&) {
         return std::vector<std::string>{std::string("VANTREL_FEEDSITEUSER=") + kSiteUser +
                                         "\r\nPASS " + kSitePass + kDelete};
       }},
      {"FeedSitePassFromTheEnvironment", "FeedSitePass", "password",
       [](Rig&) {
         return std::vector<std::string>{std::string("VANTREL_FEEDSITEPASS=") + kSitePass +
                                         kDelete};
       }},
      {"FeedSitePassWithANulFromTheFile", "FeedSitePass", "password",
       [](Rig& rig) {
         rig.WriteSettings("", std::string("FeedSitePass = ") + kSitePass +
                                   std::string("\0DELE victim.htm\n", 17));
         return std::vector<std::string>{"VANTREL_FEEDSITEPASS"};
       },
       2, ": the line holds a NUL character"},
      // Refused when the settings are read, before any connect.
      {"FeedHostFromTheEnvironment", "FeedHost", "host",
       [](Rig& rig) {
         return std::vector<std::string>{"VANTREL_FEEDHOST=" + rig.FeedHost() + kDelete};
       },
       2, "vantrel: error: bad server address (VANTREL_FEEDHOST): it holds a line break or NUL character"},
      {"WebNameFromTheDatabase", "WebName", "user name",
       [](Rig& rig) {
         rig.WriteDatabase([](korvex_sample::SampleOptions& o) {
           o.params.push_back({"WebName", std::string(kCentreUser) + "\r\nPASS " + kCentrePass +
                                              kDelete});
         });
         return std::vector<std::string>{};
       }},
      {"Counter2FromTheDatabase", "Counter2", "password",
       [](Rig& rig) {
         rig.WriteDatabase([](korvex_sample::SampleOptions& o) {
           o.web_password = std::string(kCentrePass) + kDelete;
         });
         return std::vector<std::string>{};
       }},
      {"WebDirFromTheDatabase", "WebDir", "remote folder",
       [](Rig& rig) {
         rig.WriteDatabase([](korvex_sample::SampleOptions& o) {
           o.params.push_back({"WebDir", std::string("vantrel") + kDelete});
         });
         return std::vector<std::string>{};
       }},
      {"WebIPFromTheDatabase", "WebIP", "host",
       [](Rig& rig) {
         const std::string address = rig.CentreAddress() + kDelete;
         rig.WriteDatabase(
             [&](korvex_sample::SampleOptions& o) { o.params.push_back({"WebIP", address}); });
         return std::vector<std::string>{};
       }},
  };
  return kRows;
}

class Injection : public ::testing::TestWithParam<InjectionRow> {};

TEST_P(Injection, NoCommandReachesTheServers) {
  const InjectionRow& row = GetParam();
  Rig rig;
  std::string skip;
  if (!rig.StartServers(0, 300, skip)) {
    if (!skip.empty()) GTEST_SKIP() << skip;
    return;
  }
  rig.SetServerFaults("");
  rig.WriteDatabase();
  rig.WriteSettings();
  const std::vector<fs::path> victims = {rig.dir() / "feed/map/victim.htm",
                                         rig.dir() / "feed/site/victim.htm",
                                         rig.dir() / "www/victim.htm",
                                         rig.dir() / "www/vantrel/victim.htm"};
  for (const fs::path& victim : victims) WriteFile(victim, "keep me");
  const ProgramRun run = rig.RunOnce(row.apply(rig));
  EXPECT_EQ(row.exit_code, run.exit_code) << run.out << run.err;
  const std::string said = run.out + run.err;
  const std::string refusal = row.refusal != nullptr
                                  ? std::string(row.refusal)
                                  : std::string(row.setting) + " (the " + row.field +
                                        ") holds a line break or NUL character; nothing was sent to";
  EXPECT_NE(std::string::npos, said.find(refusal)) << said;
  EXPECT_EQ(std::string::npos, said.find("DELE victim")) << said;
  for (const fs::path& victim : victims) EXPECT_EQ("keep me", ReadFile(victim)) << victim;
  for (const fs::path& log : {rig.FeedLog(), rig.CentreLog()}) {
    EXPECT_EQ(std::string::npos, ReadFile(log).find("victim")) << log << ":\n" << ReadFile(log);
  }
}

INSTANTIATE_TEST_SUITE_P(Settings, Injection, ::testing::ValuesIn(InjectionRows()),
                         [](const ::testing::TestParamInfo<InjectionRow>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
