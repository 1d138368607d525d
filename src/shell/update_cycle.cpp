// frmVantrelP's update cycle: Timer1_Timer, the tick's countdowns, and one cycle from the
// first connect to the last upload.

#include <algorithm>
#include <exception>
#include <filesystem>
#include <thread>

#include "common/dispatch_tables.h"
#include "common/ftp_target.h"
#include "common/number_text.h"
#include "common/z5common32.h"
#include "shell/main_form.h"

namespace vantrel::shell {

// The tick never lets anything escape: an unattended run must survive whatever a builder or
// a library throws, and says what it caught.
void frmVantrelP::Timer1_Timer() {
  if (exited_) return;
  std::string fault;
  try {
    (void)Tick();
    return;
  } catch (const std::exception& e) {
    fault = std::string("Unexpected error: ") + e.what();
  } catch (...) {
    fault = "Unexpected error of an unknown kind";
  }
  if (exited_) return;
  if (bBusy) {
    if (current_slot_ > 0) {
      SlotFailed(current_slot_, fault);
    } else {
      NoteProblem(fault);
    }
    CloseConnections();
    db_.Close();
    db_.EndCycle();
    FinishCycle();
  } else {
    ShowProblem(fault);
  }
}

Status frmVantrelP::Tick() {
  view_.SetTimerInterval(kTickInterval);
  if (bBusy) return Status::Ok();
  // A stop ends the tick: at its start, and again before a cycle begins, since events ran
  // in between (status lines). A nested tick in those events may already have ended the
  // program.
  auto stop_here = [this] {
    Status stopped = ExitOut();
    pump_.DoEvents();
    return stopped;
  };
  if (bExit) return stop_here();
  // Settings re-read with another dispatch folder put the map documents there: so goes the
  // network link that points Google Earth at them.
  if (bNetLinkDone && net_link_dir_ != settings_.DispatchDir) bNetLinkDone = false;
  WriteNetLinkIfDue(/*quiet=*/false);

  ++iTick;
  if (iTick > 2) {
    if (Status read = FetchWebParam(); !read.ok()) {
      ShowProblem(read.message());
    } else {
      idle_problems_.clear();
    }
    iTick = 0;
  } else {
    ++iTick;
  }

  if (!Slots.CountDown()) return Status::Ok();

  // Never publish from settings that did not read whole (the database was missing or
  // damaged at the last read): the pages could get no prefix, no type links or no columns.
  // The last good settings stay as they were, nothing is sent, and the due slots are tried
  // again after a back-off, as when the database cannot be opened.
  if (!settings_read_.ok()) {
    if (Status read = FetchWebParam(); !read.ok()) ShowProblem(read.message());
  }

  if (bExit || exited_) return stop_here();
  view_.SetTimerEnabled(false);
  bBusy = true;
  cycle_ = CycleReport{};
  cycle_.ran = true;
  cycle_.due = Slots.DueSlots();
  if (!settings_read_.ok()) {
    for (std::int32_t slot : cycle_.due) Slots.BackOff(slot);
    NoteProblem(settings_read_.message());
    FinishCycle();
    return Status::Ok();
  }
  ShowLab("Connecting...");

  Status run = RunCycle();
  // A database that could not be read at the tick's start may have read for the cycle: the
  // link is written from the cycle's state of it, as a run of one cycle (--once) has no next
  // tick to write it in. A failure again was told at the tick's start, and the cycle's own
  // status line stays.
  if (run.code() != ErrorCode::kStopped && !exited_) WriteNetLinkIfDue(/*quiet=*/true);
  db_.EndCycle();
  if (run.code() == ErrorCode::kStopped) return run;
  CloseConnections();
  FinishCycle();
  return run;
}

// A failed network-link file is shown and the run goes on without it; the next tick tries
// again (the database may have been unreadable at start-up), until one writes it.
void frmVantrelP::WriteNetLinkIfDue(bool quiet) {
  if (bNetLinkDone) return;
  if (Status written = maps_.WriteNetworkLink(); !written.ok()) {
    if (quiet) return;
    if (written.message() != net_link_problem_) view_.Report(Severity::kError, written.message());
    net_link_problem_ = written.message();
    ShowLab(written.message());
  } else {
    bNetLinkDone = true;
    net_link_dir_ = settings_.DispatchDir;
  }
}

// Steps from the first connect to the database close. Returns kStopped when the program is
// ending; every other failure is noted in cycle_ and the cycle goes on where it can.
Status frmVantrelP::RunCycle() {
  // The working folder may have gone since start-up (a logout takes /run/user/UID with it,
  // a cleaner the temporary folder): it is made again, checked as at start-up, before any
  // page is written into it.
  if (!files_.Exists(std::filesystem::u8path(sWorkDir))) {
    if (Status made = PrepareWorkDir(); !made.ok()) {
      for (std::int32_t slot : cycle_.due) Slots.BackOff(slot);
      NoteProblem("The working folder is gone and cannot be made again: " + made.message());
      return Status::Ok();
    }
  }
  // Everything the cycle publishes, the map documents first, comes from one state of the
  // database, and only from one whose tables all read whole: otherwise nothing is published
  // and the due slots wait out their back-off.
  if (Status taken = db_.BeginCycle(DispatchTables()); !taken.ok()) {
    for (std::int32_t slot : cycle_.due) Slots.BackOff(slot);
    NoteProblem(db_.LastOpenStatus().ok()
                    ? "Dispatch database not read whole, nothing published: " + taken.message()
                    : DescribeOpenFailure());
    return Status::Ok();
  }
  // The site settings come from that state too; settings that do not read whole from it
  // publish nothing, as on a settings tick.
  if (db_.StateId() != settings_state_) {
    if (Status read = FetchWebParam(); !read.ok()) {
      for (std::int32_t slot : cycle_.due) Slots.BackOff(slot);
      NoteProblem(read.message());
      return Status::Ok();
    }
  }

  // The month tables follow the clock into this cycle: read with the settings up to 30 s
  // ago, they would name last month (and last year) in the first seconds of a new one,
  // while the year summary counts the new year. They and the display settings are read
  // now, so that the slots after the first are built while the map documents are (the
  // first slot's frame pages show the map server's address, known once the maps are
  // built). Settings that did not read are told where they always were, once the upload
  // connections are made.
  bool read_early = false;
  Status display;
  if (db_.Open().ok()) {
    FillMonthTables();
    display = ReadCycleSettings();
    read_early = true;
  }
  // Every builder is done with before the program ends or the cycle's state goes.
  std::unique_ptr<SlotsAhead> ahead = read_early && display.ok() ? StartSlotsAhead(2) : nullptr;
  auto exit_out = [&] {
    ahead.reset();
    return ExitOut();
  };

  const bool feed_ok = OpenConnection(Session::kMapFeed, FTPremote);

  if (Status built = maps_.BuildEarthLocal(2); !built.ok()) NoteProblem(built.message());
  if (Status built = maps_.BuildEarthFile(2); !built.ok()) NoteProblem(built.message());
  MapFileName = maps_.MapFileName();
  MapServerBase = maps_.MapServerBase();
  pump_.DoEvents();

  if (feed_ok && !MapFileName.empty()) {
    const auto local = std::filesystem::u8path(AppDir() + "/" + MapFileName);
    if (Status sent = FTPremote->Upload(local, MapFileName); !sent.ok()) NoteProblem(sent.message());
    TakeNotices(FTPremote.get());
    pump_.DoEvents();
  }
  if (FTPremote) FTPremote->Disconnect();
  FTPremote.reset();
  pump_.DoEvents();

  // With WebR off the map feed's connect stands for the remote result, as long as the site
  // goes to no server at all. With WebL on it is no site connection: counting it would build
  // every due page while the centre's server is down, upload none and mark them all done.
  // Without a feed server the site goes to the centre's server alone (said once, when the
  // settings were read).
  bool remote_ok = bWebL ? false : feed_ok;
  if (bWebR) {
    remote_ok = false;
    if (!settings_.FeedHost.empty())
      remote_ok = remote_site_ready_ = OpenConnection(Session::kFeedSite, FTPremote);
  }
  bool local_ok = false;
  if (bWebL) local_ok = local_ready_ = OpenConnection(Session::kLocal, FTPlocal);

  pump_.DoEvents();
  if (!remote_ok && !local_ok) {
    NoteProblem("No upload connection could be made; the due pages stay due");
    return Status::Ok();
  }
  // One site server up and the other down: the pages go to the one that is up, and every
  // slot built waits a back-off rather than its full interval, so the other server gets
  // them once it is back (its connect failure is already noted).
  const bool a_site_missed = (bWebL && !local_ok) || (bWebR && !settings_.FeedHost.empty() && !remote_ok);

  if (!db_.Open().ok()) {
    const std::string why = DescribeOpenFailure();
    for (std::int32_t slot : cycle_.due) Slots.BackOff(slot);
    NoteProblem(why);
    return Status::Ok();
  }
  if (!read_early) {
    FillMonthTables();
    display = ReadCycleSettings();
  }
  // Pages built on display settings that did not read would have no columns or the wrong
  // order: nothing is built, the last good settings stay, and the slots are tried again
  // after a back-off, as when the database cannot be opened.
  if (!display.ok()) {
    for (std::int32_t slot : cycle_.due) Slots.BackOff(slot);
    NoteProblem(display.message());
    db_.Close();
    return Status::Ok();
  }
  for (std::int32_t slot = 1; slot <= Slots.lSlots; ++slot) {
    if (!Slots.Due(slot)) continue;
    if (bExit) return exit_out();
    SetTray(TrayIconKind::kWorking, "Vantrel Is Updating #" + IntText(slot));
    current_slot_ = slot;
    slot_upload_failure_ = Status::Ok();
    local_left_out_ = remote_left_out_ = false;
    Status handled = ahead && ahead->Has(slot) ? HandleAhead(*ahead, slot) : dispatcher_.Handle(*this, slot);
    if (handled.ok()) handled = slot_upload_failure_;
    current_slot_ = 0;
    if (handled.code() == ErrorCode::kStopped) return exit_out();
    if (!handled.ok() && SessionPastDeadline() && !SiteSessionLeft()) {
      // Servers too slow to finish: the rest of the cycle is given up, and the slots after
      // this one stay due for the next tick. This one waits a back-off, or a slot that never
      // finishes in a session's time would keep every later slot from ever being built.
      // While the other server's session still has time, the cycle goes on for it.
      Slots.BackOff(slot);
      NoteSlotProblem(slot, "Slot " + IntText(slot) + " not finished: " + handled.message() +
                                "; the due pages stay due, this slot's after a back-off");
      ShowLab(cycle_.problems.back());
      break;
    }
    if (!handled.ok()) {
      SlotFailed(slot, handled.message());
      continue;
    }
    if (a_site_missed) {
      Slots.BackOff(slot);
      continue;
    }
    Slots.Reload(slot);
    slot_problems_.erase(slot);
    cycle_.handled.push_back(slot);
  }
  db_.Close();
  return Status::Ok();
}

std::unique_ptr<SlotsAhead> frmVantrelP::StartSlotsAhead(std::int32_t from_slot) {
  if (!dispatcher_.HandlesAlongside()) return nullptr;
  std::vector<std::int32_t> due;
  for (std::int32_t slot = from_slot; slot <= Slots.lSlots; ++slot)
    if (Slots.Due(slot)) due.push_back(slot);
  AheadHostParts parts{static_cast<const SiteState&>(*this), &files_, &clock_, AppDir(), ComputerName(),
                       VersionText(), MapServiceAddress(), GeneralDatePattern(), MonthNames()};
  // One slot on each core but this thread's, which uploads.
  const unsigned cores = std::thread::hardware_concurrency();
  const unsigned threads = std::clamp(cores > 1 ? cores - 1 : 1u, 1u, kMostSlotsAhead);
  return SlotsAhead::Start(dispatcher_, db_, std::move(parts), dispatcher_.AlongsideOrder(std::move(due)), threads);
}

Status frmVantrelP::HandleAhead(SlotsAhead& ahead, std::int32_t slot) {
  for (;;) {
    AheadStep step = ahead.Next(slot, [this] { pump_.DoEvents(); }, kAheadPumpInterval);
    switch (step.kind) {
      case AheadStep::kShow:
        ShowLab(step.text);
        break;
      case AheadStep::kSend: {
        Status sent = SendFile(step.text);
        // The builder goes no further than a page that did not go up, but for the
        // background picture, whose failure only a stop makes one of the slot's.
        if (!sent.ok() && (sent.code() == ErrorCode::kStopped || !IsBackPicture(step.text))) return sent;
        break;
      }
      case AheadStep::kEnd:
        return step.result;
      case AheadStep::kFault:
        std::rethrow_exception(step.fault);
    }
  }
}

Status frmVantrelP::ReadCycleSettings() {
  std::string first_error;
  // First column of the first row of |sql|, when there is one.
  auto first_value = [&](const char* sql) -> std::optional<DbValue> {
    auto result = db_.Query(sql);
    if (!result.ok()) {
      if (first_error.empty()) first_error = result.status().message();
      return std::nullopt;
    }
    std::optional<DbValue> value;
    if (!(*result)->EndOfFile()) {
      auto v = (*result)->ValueAt(0);
      if (v.ok()) {
        value = *v;
      } else if (first_error.empty()) {
        first_error = v.status().message();
      }
    } else if (Status cut = (*result)->ReadError(); !cut.ok() && first_error.empty()) {
      first_error = cut.message();  // a first step that failed is no missing setting
    }
    (*result)->Close();
    return value;
  };

  // Read into copies: the form's settings change only when everything has read.
  const std::string pattern = GeneralDatePattern();
  std::int16_t sort = 0;
  if (auto v = first_value("SELECT ParamVal FROM Param WHERE ParamCode = 'VTSort' "))
    sort = Z5Common32::RoundToInt16(Z5Common32::LeadingNumber(DbValueText(*v, pattern)));
  bool bold = false;
  if (auto v = first_value("SELECT ParamVal FROM Param WHERE ParamCode = 'VTBold' "))
    bold = DbValueNumber(*v) == -1;
  bool show_le = false;
  if (auto v = first_value("SELECT ParamVal FROM Param WHERE ParamCode = 'VTLE' "))
    show_le = DbValueNumber(*v) == -1;

  std::vector<std::string> fields(1, "");
  if (auto rs = db_.Query("SELECT Describe FROM VTFields WHERE Sequence > -1 ORDER BY Sequence");
      rs.ok()) {
    Snapshot& rows = **rs;
    for (; !rows.EndOfFile(); rows.MoveNext()) {
      auto v = rows.ValueAt(0);
      if (!v.ok() && first_error.empty()) first_error = v.status().message();
      fields.push_back(v.ok() ? DbValueText(*v, pattern) : std::string());
    }
    if (Status cut = rows.ReadError(); !cut.ok() && first_error.empty()) first_error = cut.message();
    rows.Close();
  } else if (first_error.empty()) {
    first_error = rs.status().message();
  }
  if (!first_error.empty())
    return Error(ErrorCode::kDatabase, "Display settings not read: " + first_error);
  iSort = sort;
  bBold = bold;
  bShowLE = show_le;
  sFields = std::move(fields);
  return Status::Ok();
}

// The connect sequence lets window events run at the same points as the FTP control did
// while its properties were set, so the stop button stays live during a slow login.
bool frmVantrelP::OpenConnection(Session session, std::unique_ptr<FtpConnection>& connection) {
  FtpTarget target;
  std::string what;
  switch (session) {
    case Session::kMapFeed:
      target = {settings_.FeedHost, settings_.FeedMapUser, settings_.FeedMapPass, "",
                {"the feed server", "FeedHost", "FeedMapUser", "FeedMapPass", "remote folder"}};
      what = "map feed";
      break;
    case Session::kFeedSite:
      target = {settings_.FeedHost, settings_.FeedSiteUser, settings_.FeedSitePass, "",
                {"the feed server", "FeedHost", "FeedSiteUser", "FeedSitePass", "remote folder"}};
      what = "site on the feed server";
      break;
    case Session::kLocal:
      target = {sWebIP, sWebName, sWebPass, sWebDir,
                {"the centre's web server", "WebIP", "WebName", "Counter2", "WebDir"}};
      what = "centre's web server";
      break;
  }
  for (int i = 0; i < 4; ++i) pump_.DoEvents();

  Status connected;
  if (target.host.empty()) {
    connected = Error(ErrorCode::kNetwork, session == Session::kLocal
                                               ? "no web server host (WebIP) is set"
                                               : "no feed server is configured (FeedHost)");
  } else if (Status safe = CheckTargetText(target); !safe.ok()) {
    // A value with a line break would steer the server: it never gets that far.
    connected = safe;
  } else {
    connection = ftp_.Create();
    connected = connection ? connection->Connect(target)
                           : Error(ErrorCode::kInternal, "no FTP connection available");
    TakeNotices(connection.get());
  }
  pump_.DoEvents();
  if (session != Session::kMapFeed) pump_.DoEvents();
  // The centre's server also had its folder selected, with events let run around it.
  if (session == Session::kLocal) pump_.DoEvents();

  if (!connected.ok()) {
    connection.reset();
    // Without a feed server the map feed is simply not published; anything else the
    // centre switched on is a problem of this cycle.
    if (!(session == Session::kMapFeed && settings_.FeedHost.empty()))
      NoteProblem("Connect to the " + what + " failed: " + connected.message());
    return false;
  }
  return true;
}

void frmVantrelP::CloseConnections() {
  if (FTPremote) FTPremote->Disconnect();
  if (FTPlocal) FTPlocal->Disconnect();
  FTPremote.reset();
  FTPlocal.reset();
  remote_site_ready_ = false;
  local_ready_ = false;
}

// A problem that the last cycle or the idle ticks already reported, and that is still
// there, is not reported again: the log tells when a problem begins, not every retry.
void frmVantrelP::NoteProblem(const std::string& problem) {
  cycle_.problems.push_back(problem);
  const auto told = [&](const std::vector<std::string>& list) {
    return std::find(list.begin(), list.end(), problem) != list.end();
  };
  const bool known = told(idle_problems_) || told(reported_problems_);
  if (!known) view_.Report(Severity::kError, problem);
}

// A slot's problem is known until that slot is built and sent: slots fail in different
// cycles (each has its own back-off), so the last cycle alone would not remember it.
void frmVantrelP::NoteSlotProblem(std::int32_t slot, const std::string& problem) {
  cycle_.problems.push_back(problem);
  auto [it, fresh] = slot_problems_.try_emplace(slot, problem);
  if (!fresh && it->second == problem) return;
  it->second = problem;
  view_.Report(Severity::kError, problem);
}

// A problem outside a cycle (settings re-read, network-link file) comes back every tick
// until it is mended: the log hears of it when it starts or changes, the status line always.
void frmVantrelP::ShowProblem(const std::string& problem) {
  if (std::find(idle_problems_.begin(), idle_problems_.end(), problem) == idle_problems_.end()) {
    view_.Report(Severity::kError, problem);
    idle_problems_.push_back(problem);
  }
  ShowLab(problem);
}

void frmVantrelP::TakeNotices(FtpConnection* connection) {
  if (connection == nullptr) return;
  for (std::string& notice : connection->TakeNotices()) {
    // A session's notice (a server whose uploads cannot be checked) comes again with every
    // session: the log has it once a run.
    if (std::find(told_notices_.begin(), told_notices_.end(), notice) == told_notices_.end()) {
      view_.Report(Severity::kWarning, notice);
      told_notices_.push_back(notice);
    }
    ShowLab(notice);
    cycle_.notices.push_back(std::move(notice));
  }
}

bool frmVantrelP::SessionPastDeadline() const {
  return (FTPremote && FTPremote->PastDeadline()) || (FTPlocal && FTPlocal->PastDeadline());
}

bool frmVantrelP::SiteSessionLeft() const {
  return (bWebL && local_ready_ && FTPlocal && !FTPlocal->PastDeadline()) ||
         (bWebR && remote_site_ready_ && FTPremote && !FTPremote->PastDeadline());
}

void frmVantrelP::SlotFailed(std::int32_t slot, const std::string& message) {
  Slots.BackOff(slot);
  NoteSlotProblem(slot, "Slot " + IntText(slot) + " failed: " + message);
  ShowLab(cycle_.problems.back());
  SetTray(TrayIconKind::kWorking, "Vantrel Slot " + IntText(slot) + " Failed");
}

void frmVantrelP::FinishCycle() {
  reported_problems_ = cycle_.problems;
  if (cycle_.problems.empty()) {
    SetTray(TrayIconKind::kIdle, "Vantrel Is Idle");
    ShowLab("Ready...");
  } else {
    SetTray(TrayIconKind::kFailed, "Vantrel Is Idle, Last Update Failed");
    std::string text = cycle_.problems.front();
    if (cycle_.problems.size() > 1)
      text += " (and " + IntText(static_cast<std::int64_t>(cycle_.problems.size() - 1)) + " more)";
    ShowLab(text);
  }
  bBusy = false;
  view_.SetTimerEnabled(true);
}

}  // namespace vantrel::shell
