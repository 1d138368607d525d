#pragma once
// frmVantrelP: the main form. It owns the program's state (the site state it inherits, the
// update slots, the settings read from the dispatch database) and runs start-up, the update
// cycle on every Timer1 tick, the site-settings refresh, the uploads of SendFile and the
// stop. Everything runs on the one UI thread; the front end calls in through FormEvents and
// is reached through View.
//
// Errors inside a cycle never end the program: a failed slot is retried after a back-off
// (see kFirstBackoffTicks), a failed database open or a fault abandons the cycle, and the
// error is shown on the status line and in the tray tip. Nothing is published from
// settings that did not read whole: the last good ones are kept and the cycle sends
// nothing. An upload session past its deadline is given up for the cycle; when no site
// session has time left, the cycle ends with the rest still due.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/status.h"
#include "seams/clock.h"
#include "seams/dispatch_db.h"
#include "seams/event_pump.h"
#include "seams/file_system.h"
#include "seams/ftp.h"
#include "seams/map_writers.h"
#include "seams/section_dispatcher.h"
#include "seams/site_host.h"
#include "seams/site_state.h"
#include "seams/view.h"
#include "seams/workstation.h"
#include "shell/settings.h"
#include "shell/slots_ahead.h"
#include "shell/tray_record.h"
#include "shell/update_slots.h"

namespace vantrel::shell {

// The parts the form works with; all outlive the form.
struct FormParts {
  const Clock& clock;
  EventPump& pump;
  // What the page writers let events run with after each row they write. The window front
  // ends pace it (common/paced_event_pump.h); the form's own calls, which follow a new status
  // line, always go to |pump|.
  EventPump& row_pump;
  View& view;
  DispatchDb& db;
  FileSystem& files;
  FtpFactory& ftp;
  SectionDispatcher& dispatcher;
  MapWriters& maps;
  Workstation& workstation;
  const Settings& settings;
};

// What the last update cycle did, for --once and for tests.
struct CycleReport {
  bool ran = false;                   // a cycle started (some slot was due)
  std::vector<std::int32_t> due;      // slots due at its start, in order
  std::vector<std::int32_t> handled;  // slots built and sent without error
  std::vector<std::string> problems;  // what went wrong, in order; empty on a clean cycle
  std::vector<std::string> notices;   // said on the status line, not failures
};

// Whether SendFile's |sType| is the background picture ("back" in any case), whose page is a
// ".gif" and whose failed upload is no failed slot.
bool IsBackPicture(const std::string& sType);

class frmVantrelP : public SiteState, public SiteHost, public FormEvents {
 public:
  // A failed slot's countdown starts at this many ticks and doubles with every further
  // failure in a row, up to the slot's reload interval.
  static constexpr std::int32_t kFirstBackoffTicks = UpdateSlots::kFirstBackoffTicks;
  static constexpr int kTickInterval = 15000;   // ms
  // Slots built on other threads at most at once (all but the first, which is built here
  // once the map documents are), and how often window events run while this thread waits
  // for one of them.
  static constexpr unsigned kMostSlotsAhead = 6;
  static constexpr std::chrono::milliseconds kAheadPumpInterval{50};
  static constexpr int kFirstInterval = 2000;   // ms, the design interval of Timer1

  explicit frmVantrelP(FormParts parts);
  ~frmVantrelP() override;
  frmVantrelP(const frmVantrelP&) = delete;
  frmVantrelP& operator=(const frmVantrelP&) = delete;

  // Start-up. Fails only when no working folder can be had; the program cannot run then.
  // A database that cannot be read is shown on the status line and start-up goes on.
  Status Form_Load();

  // FormEvents.
  void Timer1_Timer() override;
  // The Unload handler: the stop button, the close box, SIGINT/SIGTERM.
  void RequestStop() override;

  // Reads the site settings from the dispatch database (opened and closed here). When the
  // database cannot be opened, or any lookup fails, the settings (stamps and countdowns
  // included) are left as they were and the reason returned; a missing row is no failure.
  Status FetchWebParam();
  // The stamp of |version_id| in table Version; empty when there is none.
  Result<std::string> sVersion(std::int16_t version_id);

  // Ends the program: closes the database (errors ignored), removes the tray icon, asks the
  // front end to quit with exit code 0. Returns kStopped, which every caller passes up.
  Status ExitOut();

  // SiteHost.
  SiteState& State() override { return *this; }
  DispatchDb& Db() override { return db_; }
  FileSystem& Files() override { return files_; }
  const Clock& Now() const override { return clock_; }
  void ShowLab(const std::string& text) override;
  void DoEvents() override { row_pump_.DoEvents(); }
  Status SendFile(const std::string& sType) override;
  std::string AppDir() const override;
  std::string ComputerName() const override;
  std::string VersionText() const override;
  std::string MapServiceAddress() const override;
  std::string GeneralDatePattern() const override;
  std::vector<std::string> MonthNames() const override { return workstation_.MonthNames(); }

  const CycleReport& LastCycle() const { return cycle_; }
  // Outcome of the last FetchWebParam.
  const Status& LastSettingsRead() const { return settings_read_; }
  // True once ExitOut ran; no further work happens.
  bool Exited() const { return exited_; }

  // Form state of the update cycle: the slots (lSlots, lCountdown, lReload), changed only
  // through their calls, and the cycle's flags.
  UpdateSlots Slots;
  bool bBusy = false;
  bool bExit = false;
  bool bNetLinkDone = false;
  std::int32_t iTick = 0;

  // Site settings.
  bool bWebL = false;
  bool bWebR = false;
  std::string sWebIP;
  std::string sWebDir;
  std::string sWebName;
  std::string sWebPass;
  std::string sStamp2;
  std::string sStamp3;

  TrayRecord TrayData;
  std::string MapFileName;
  // labLocal's caption as last set.
  std::string sLocalCaption;

 private:
  enum class Session { kMapFeed, kFeedSite, kLocal };

  Status ReadWebParam();
  Status Tick();
  Status RunCycle();
  Status ReadCycleSettings();
  // Starts the due slots from |from_slot| on building on other threads, when the dispatcher
  // can; null when they are built here, in turn.
  std::unique_ptr<SlotsAhead> StartSlotsAhead(std::int32_t from_slot);
  // Takes the steps slot |slot| took ahead: its status lines, and its uploads, weighed as
  // its builder weighs them. Returns what its Handle would have returned here.
  Status HandleAhead(SlotsAhead& ahead, std::int32_t slot);
  bool OpenConnection(Session session, std::unique_ptr<FtpConnection>& connection);
  void CloseConnections();
  void SetTray(TrayIconKind kind, const std::string& tip);
  void NoteProblem(const std::string& problem);
  void NoteSlotProblem(std::int32_t slot, const std::string& problem);
  void FillMonthTables();
  Status PrepareWorkDir();
  void WriteNetLinkIfDue(bool quiet);
  // Whether a site session of this cycle is up and still has time.
  bool SiteSessionLeft() const;
  void ShowProblem(const std::string& problem);
  // Shows and records what |connection| has to say that is not a failure.
  void TakeNotices(FtpConnection* connection);
  // Uploads the page file |local_path| as |name| to both site servers at once: what each
  // said, or neither when they must take turns.
  std::pair<std::optional<Status>, std::optional<Status>> UploadBoth(const std::filesystem::path& local_path,
                                                                     const std::string& name);
  // Whether a session of this cycle ran past its deadline.
  bool SessionPastDeadline() const;
  void SlotFailed(std::int32_t slot, const std::string& message);
  void FinishCycle();
  std::string DescribeOpenFailure() const;

  const Clock& clock_;
  EventPump& pump_;
  EventPump& row_pump_;
  View& view_;
  DispatchDb& db_;
  FileSystem& files_;
  FtpFactory& ftp_;
  SectionDispatcher& dispatcher_;
  MapWriters& maps_;
  Workstation& workstation_;
  const Settings& settings_;

  // FTPremote carries the map feed, then the site on the feed server; FTPlocal the centre's
  // own server. Both live for one cycle only.
  std::unique_ptr<FtpConnection> FTPremote;
  std::unique_ptr<FtpConnection> FTPlocal;
  bool remote_site_ready_ = false;
  bool local_ready_ = false;

  bool warned_no_feed_host_ = false;
  std::int32_t current_slot_ = 0;
  CycleReport cycle_;
  Status settings_read_;
  // Problems outside a cycle told since the settings last read whole.
  std::vector<std::string> idle_problems_;
  // The network-link file's last problem, logged once while it lasts.
  std::string net_link_problem_;
  std::string net_link_dir_;  // the dispatch folder the network link was written into
  // The first upload of the running slot that one server refused while the other took it;
  // that server gets no more of the slot's pages.
  Status slot_upload_failure_;
  bool local_left_out_ = false;
  bool remote_left_out_ = false;
  std::vector<std::string> reported_problems_;  // of the last cycle
  std::map<std::int32_t, std::string> slot_problems_;  // reported, until the slot succeeds
  std::vector<std::string> told_notices_;              // session notices logged this run
  std::uint64_t settings_state_ = 0;  // the database state the site settings were read from
  bool exited_ = false;
};

}  // namespace vantrel::shell
