#pragma once
// Test parts for the form: a fixture dispatch database written as a real .mdb file, and the
// recording stand-ins for the view, the upload layer, the section dispatcher and the map
// writers (the event pump is the CountingPump).

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "jet_writer/jet_writer.h"
#include "platform/files/real_file_system.h"
#include "platform/workstation/workstation.h"
#include "seams/clock.h"
#include "seams/dispatch_db.h"
#include "seams/event_pump.h"
#include "seams/ftp.h"
#include "shell/main_form.h"
#include "support/counting_pump.h"
#include "support/test_support.h"

namespace vantrel::test_support {

using shell::frmVantrelP;
using shell::Settings;

// What the fixture database holds.
struct FixtureData {
  // Param rows: code, ParamVal (nullopt: null), ParamText.
  struct Param {
    std::string code;
    std::optional<double> val;
    std::string text;
  };
  std::vector<Param> params = {{"CenterID", std::nullopt, "ABC"}, {"WebL", 1, ""},
                               {"WebR", 1, ""},
                               {"WebIP", std::nullopt, "web.example"},
                               {"WebDir", std::nullopt, "/site"},
                               {"WebName", std::nullopt, "centre"},
                               {"Counter2", std::nullopt, "abc"},
                               {"WebNote", std::nullopt, "Note"},
                               {"VTSort", 2.5, ""},
                               {"VTBold", -1, ""},
                               {"VTLE", 0, ""}};
  std::vector<std::pair<std::int32_t, std::string>> types = {{3, "Fire"}, {1, "Medical"}};
  std::string stamp2 = "s2-a";
  std::string stamp3 = "s3-a";
  std::vector<std::pair<std::string, std::int32_t>> fields = {
      {"Name", 2}, {"Date/Time", 1}, {"Hidden", -1}, {"Type", 3}};
  // Tables left out of the file ("IncidentType", "Version", "VTFields", "Param").
  std::set<std::string> omit;

  void Set(const std::string& code, std::optional<double> val, const std::string& text = "");
};

Status WriteFormDatabase(const FixtureData& data, const std::string& path);

class RecordingView : public View {
 public:
  void SetStatus(const std::string& text) override { Log("status: " + text); }
  void SetLocalCaption(const std::string& text) override { Log("local: " + text); }
  void SetCaption(const std::string& text) override { Log("caption: " + text); }
  void SetIcon(TrayIconKind icon) override {
    Log(icon == TrayIconKind::kIdle      ? "icon: idle"
        : icon == TrayIconKind::kFailed ? "icon: failed"
                                        : "icon: working");
  }
  void Report(Severity severity, const std::string& text) override {
    reports.push_back((severity == Severity::kError ? "error: " : "note: ") + text);
  }
  void SetTrayTip(const std::string& tip) override { Log("tip: " + tip); }
  void AddTrayIcon() override { Log("tray added"); }
  void RemoveTrayIcon() override { Log("tray removed"); }
  bool IsMinimized() const override { return minimized; }
  void ShowWindow() override { Log("show"); }
  void HideWindow() override { Log("hide"); }
  void ShowStopPending() override { Log("stop pending"); }
  void SetTimerInterval(int ms) override { interval = ms; }
  void SetTimerEnabled(bool enabled) override { timer_enabled = enabled; }
  void Quit(int code) override { Log("quit " + std::to_string(code)); }

  // Entries whose text begins with |prefix|, from |from| on.
  std::vector<std::string> With(const std::string& prefix, std::size_t from = 0) const;

  std::vector<std::string> log;
  std::vector<std::string> reports;  // what the program's log was told
  bool minimized = true;
  int interval = 0;
  bool timer_enabled = false;

 private:
  void Log(std::string entry) { log.push_back(std::move(entry)); }
};

// Upload connections that record what they are asked; a host in |refuse| fails its connect,
// a remote name in |fail_upload| fails its upload, and one in |deadline_upload| runs the
// session past its deadline (either as "host name": on that host only).
class RecordingFtp : public FtpFactory {
 public:
  std::unique_ptr<FtpConnection> Create() override;
  std::vector<std::string> log;  // "connect host user", "upload host name", "disconnect host"
  // When |pump| is set: its count at each entry of |log|.
  const CountingPump* pump = nullptr;
  std::vector<int> pumps_at;
  void Note(std::string entry);
  std::set<std::string> refuse;
  std::set<std::string> fail_upload;
  std::set<std::string> deadline_upload;
  // Said by every session after its first upload, as a server that cannot be checked is.
  std::string session_notice;
  // Called with each entry as it is logged.
  std::function<void(const std::string&)> on_note;
  std::vector<std::string> With(const std::string& prefix) const;
};

// With |alongside| set, the form builds its slots ahead on other threads, each calling
// |action| there.
class RecordingDispatcher : public SectionDispatcher {
 public:
  Status Handle(SiteHost& host, std::int32_t lSlot) override {
    {
      const std::lock_guard<std::mutex> hold(lock);
      slots.push_back(lSlot);
    }
    if (action) return action(host, lSlot);
    return Status::Ok();
  }
  bool HandlesAlongside() const override { return alongside; }
  std::vector<std::int32_t> AlongsideOrder(std::vector<std::int32_t> due) const override {
    if (backwards) std::reverse(due.begin(), due.end());
    return due;
  }
  std::vector<std::int32_t> slots;
  std::function<Status(SiteHost&, std::int32_t)> action;
  bool alongside = false;
  bool backwards = false;  // the slots built alongside begin last first
  std::mutex lock;  // of |slots|
};

class RecordingMaps : public MapWriters {
 public:
  Status WriteNetworkLink() override {
    log.push_back("network link");
    if (link_results.empty()) return Status::Ok();
    Status result = link_results.front();
    link_results.erase(link_results.begin());
    return result;
  }
  Status BuildEarthLocal(std::int16_t mode) override {
    log.push_back("local " + std::to_string(mode));
    if (on_build) on_build("local");
    return Status::Ok();
  }
  Status BuildEarthFile(std::int16_t mode) override {
    log.push_back("file " + std::to_string(mode));
    if (on_build) on_build("file");
    return Status::Ok();
  }
  std::string MapFileName() const override { return map_file; }
  std::vector<std::string> log;
  // What the next network-link writes return (then success).
  std::vector<Status> link_results;
  std::string map_file;
  // Runs inside each map document's build ("local", "file"), as its reading would.
  std::function<void(const std::string&)> on_build;
};

// A form on a fixture database in a temporary folder, with everything recorded.
class FormRig {
 public:
  explicit FormRig(const FixtureData& data = FixtureData(), bool write_database = true);
  ~FormRig();

  // Rewrites the database between ticks, as the dispatch product would.
  void Rewrite(const FixtureData& data);
  // Damages the first data page of |table| in the database file, so that the table no
  // longer reads whole.
  void DamageRows(const std::string& table);
  // A new form over |other| instead of the rig's database (which |other| may wrap), before
  // Form_Load. |other| must outlive the rig's form.
  void UseDb(DispatchDb& other);
  // A new form that uploads through |other| instead of |ftp|, before Form_Load. |other|
  // must outlive the rig's form.
  void UseFtp(FtpFactory& other);
  // Form_Load, which must succeed.
  void Load();
  // Runs ticks until |n| have run.
  void Ticks(int n);

  TempDir folder{"vantrel-shell"};
  // The temporary folder, without a trailing separator.
  std::string dir = folder.path().string();
  FixedClock clock{DateTime{2026, 12, 31, 14, 5, 9}};
  CountingPump pump;
  RecordingView view;
  std::unique_ptr<DispatchDb> db;
  files::RealFileSystem files;
  RecordingFtp ftp;
  RecordingDispatcher dispatcher;
  RecordingMaps maps;
  std::unique_ptr<Workstation> machine;
  Settings settings;
  std::unique_ptr<frmVantrelP> form;
  int ticks = 0;
};

}  // namespace vantrel::test_support
