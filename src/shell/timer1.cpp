#include <algorithm>
#include <exception>
#include <filesystem>

#include "common/number_text.h"
#include "common/z5common32.h"
#include "shell/frm_vantrel_p.h"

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
    ShowLab(fault);
  }
}

Status frmVantrelP::Tick() {
  view_.SetTimerInterval(kTickInterval);
  if (bBusy) return Status::Ok();
  if (bExit) {
    Status stopped = ExitOut();
    pump_.DoEvents();
    return stopped;
  }
  if (!bNetLinkDone) {
    // A failed network-link file is shown; the run goes on without it.
    if (Status written = maps_.WriteNetworkLink(); !written.ok()) ShowLab(written.message());
    bNetLinkDone = true;
  }

  ++iTick;
  if (iTick > 2) {
    if (Status read = FetchWebParam(); !read.ok()) ShowLab(read.message());
    iTick = 0;
  } else {
    ++iTick;
  }

  bool any_due = false;
  for (std::int32_t slot = 1; slot <= lSlots; ++slot) {
    if (lCountdown[slot] >= 1) {
      --lCountdown[slot];
    } else {
      any_due = true;
    }
  }
  if (!any_due) return Status::Ok();

  // Never build on settings that were never read (the database was missing at the last
  // read): the pages would get no prefix and the uploads no targets.
  if (!settings_read_.ok()) {
    if (Status read = FetchWebParam(); !read.ok()) ShowLab(read.message());
  }

  view_.SetTimerEnabled(false);
  bBusy = true;
  cycle_ = CycleReport{};
  cycle_.ran = true;
  for (std::int32_t slot = 1; slot <= lSlots; ++slot)
    if (lCountdown[slot] < 1) cycle_.due.push_back(slot);
  ShowLab("Connecting...");

  Status run = RunCycle();
  db_.EndCycle();
  if (run.code() == ErrorCode::kStopped) return run;
  CloseConnections();
  FinishCycle();
  return run;
}

// Steps from the first connect to the database close. Returns kStopped when the program is
// ending; every other failure is noted in cycle_ and the cycle goes on where it can.
Status frmVantrelP::RunCycle() {
  // Everything the cycle publishes, the map documents first, comes from one state of the
  // database, and only from one whose tables all read whole: otherwise nothing is published
  // and the due slots wait out their back-off.
  if (Status taken = db_.BeginCycle(DispatchTables()); !taken.ok()) {
    for (std::int32_t slot : cycle_.due) BackOff(slot);
    NoteProblem(db_.LastOpenStatus().ok()
                    ? "Dispatch database not read whole, nothing published: " + taken.message()
                    : DescribeOpenFailure());
    return Status::Ok();
  }
  // The site settings come from that state too.
  if (db_.StateId() != settings_state_) {
    if (Status read = FetchWebParam(); !read.ok()) ShowLab(read.message());
  }

  const bool feed_ok = OpenConnection(Session::kMapFeed, FTPremote);

  if (Status built = maps_.BuildEarthLocal(2); !built.ok()) NoteProblem(built.message());
  if (Status built = maps_.BuildEarthFile(2); !built.ok()) NoteProblem(built.message());
  MapFileName = maps_.MapFileName();
  pump_.DoEvents();

  if (feed_ok && !MapFileName.empty()) {
    const auto local = std::filesystem::u8path(AppDir() + "/" + MapFileName);
    if (Status sent = FTPremote->Upload(local, MapFileName); !sent.ok()) NoteProblem(sent.message());
    pump_.DoEvents();
  }
  if (FTPremote) FTPremote->Disconnect();
  FTPremote.reset();
  pump_.DoEvents();

  bool remote_ok = feed_ok;
  if (bWebR) remote_ok = remote_site_ready_ = OpenConnection(Session::kFeedSite, FTPremote);
  bool local_ok = false;
  if (bWebL) local_ok = local_ready_ = OpenConnection(Session::kLocal, FTPlocal);

  pump_.DoEvents();
  if (!remote_ok && !local_ok) {
    NoteProblem("No upload connection could be made; the due pages stay due");
    return Status::Ok();
  }

  if (!db_.Open().ok()) {
    const std::string why = DescribeOpenFailure();
    for (std::int32_t slot : cycle_.due) BackOff(slot);
    NoteProblem(why);
    return Status::Ok();
  }
  if (Status read = ReadCycleSettings(); !read.ok()) NoteProblem(read.message());

  for (std::int32_t slot = 1; slot <= lSlots; ++slot) {
    if (lCountdown[slot] >= 1) continue;
    if (bExit) return ExitOut();
    SetTray(TrayIconKind::kWorking, "Vantrel Is Updating #" + IntText(slot));
    current_slot_ = slot;
    Status handled = sections_.Handle(*this, slot);
    current_slot_ = 0;
    if (handled.code() == ErrorCode::kStopped) return ExitOut();
    if (!handled.ok()) {
      SlotFailed(slot, handled.message());
      continue;
    }
    lCountdown[slot] = lReload[slot];
    backoff_[slot] = 0;
    cycle_.handled.push_back(slot);
  }
  db_.Close();
  return Status::Ok();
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
      if (v.ok()) value = *v;
    }
    (*result)->Close();
    return value;
  };

  const std::string pattern = GeneralDatePattern();
  iSort = 0;
  if (auto v = first_value("SELECT ParamVal FROM Param WHERE ParamCode = 'VTSort' "))
    iSort = Z5Common32::RoundToInt16(Z5Common32::LeadingNumber(DbValueText(*v, pattern)));
  bBold = false;
  if (auto v = first_value("SELECT ParamVal FROM Param WHERE ParamCode = 'VTBold' "))
    bBold = DbValueNumber(*v) == -1;
  bShowLE = false;
  if (auto v = first_value("SELECT ParamVal FROM Param WHERE ParamCode = 'VTLE' "))
    bShowLE = DbValueNumber(*v) == -1;

  sFields.assign(1, "");
  if (auto fields = db_.Query("SELECT Describe FROM VTFields WHERE Sequence > -1 ORDER BY Sequence");
      fields.ok()) {
    Snapshot& rows = **fields;
    for (; !rows.EndOfFile(); rows.MoveNext()) {
      auto v = rows.ValueAt(0);
      sFields.push_back(v.ok() ? DbValueText(*v, pattern) : std::string());
    }
    rows.Close();
  } else if (first_error.empty()) {
    first_error = fields.status().message();
  }
  if (!first_error.empty())
    return Error(ErrorCode::kDatabase, "Display settings not read: " + first_error);
  return Status::Ok();
}

// The connect sequence lets window events run at the same points as the FTP control did
// while its properties were set, so the stop button stays live during a slow login.
bool frmVantrelP::OpenConnection(Session session, std::unique_ptr<FtpConnection>& connection) {
  FtpTarget target;
  std::string what;
  switch (session) {
    case Session::kMapFeed:
      target = {settings_.FeedHost, settings_.FeedMapUser, settings_.FeedMapPass, ""};
      what = "map feed";
      break;
    case Session::kFeedSite:
      target = {settings_.FeedHost, settings_.FeedSiteUser, settings_.FeedSitePass, ""};
      what = "site on the feed server";
      break;
    case Session::kLocal:
      target = {sWebIP, sWebName, sWebPass, sWebDir};
      what = "centre's web server";
      break;
  }
  for (int i = 0; i < 4; ++i) pump_.DoEvents();

  Status connected;
  if (target.host.empty()) {
    connected = Error(ErrorCode::kNetwork, session == Session::kLocal
                                               ? "no web server host (WebIP) is set"
                                               : "no feed server is configured (FeedHost)");
  } else {
    connection = ftp_.Create();
    connected = connection ? connection->Connect(target)
                           : Error(ErrorCode::kInternal, "no FTP connection available");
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

void frmVantrelP::NoteProblem(const std::string& problem) { cycle_.problems.push_back(problem); }

void frmVantrelP::BackOff(std::int32_t slot) {
  const std::int32_t reload = lReload[slot];
  backoff_[slot] = backoff_[slot] == 0 ? kFirstBackoffTicks : std::min(reload, backoff_[slot] * 2);
  lCountdown[slot] = std::min(reload, backoff_[slot]);
}

void frmVantrelP::SlotFailed(std::int32_t slot, const std::string& message) {
  BackOff(slot);
  NoteProblem("Slot " + IntText(slot) + " failed: " + message);
  ShowLab(cycle_.problems.back());
  SetTray(TrayIconKind::kWorking, "Vantrel Slot " + IntText(slot) + " Failed");
}

void frmVantrelP::FinishCycle() {
  if (cycle_.problems.empty()) {
    SetTray(TrayIconKind::kIdle, "Vantrel Is Idle");
    ShowLab("Ready...");
  } else {
    SetTray(TrayIconKind::kIdle, "Vantrel Is Idle, Last Update Failed");
    std::string text = cycle_.problems.front();
    if (cycle_.problems.size() > 1)
      text += " (and " + IntText(static_cast<std::int64_t>(cycle_.problems.size() - 1)) + " more)";
    ShowLab(text);
  }
  bBusy = false;
  view_.SetTimerEnabled(true);
}

}  // namespace vantrel::shell
