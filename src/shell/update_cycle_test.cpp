#include <algorithm>
#include <optional>
#include <stdexcept>

#include <gtest/gtest.h>

#include "support/cut_short_db.h"
#include "support/form_rig.h"

namespace vantrel::shell {
namespace {

using namespace test_support;

using Slots = std::vector<std::int32_t>;

TEST(Form_Load, PreparesTheFormAndGoesToTheTray) {
  FormRig rig;
  rig.Load();
  frmVantrelP& f = *rig.form;
  EXPECT_EQ(7, f.Slots.lSlots);
  EXPECT_EQ((Slots{0, 2400, 60, 52, 200, 208, 216, 32}), f.Slots.lReload);
  EXPECT_EQ((Slots(8, 0)), f.Slots.lCountdown);
  EXPECT_EQ(rig.dir + "/work/", f.sWorkDir);
  EXPECT_EQ("KXABC", f.sPrefix);
  EXPECT_EQ("Vantrel Is Running" + std::string(46, ' '), f.TrayData.szTip);
  EXPECT_EQ((std::vector<std::string>{"show", "caption: Vantrel 1.0.0", "icon: idle",
                                      "tip: Vantrel Is Running", "tray added", "hide"}),
            rig.view.log);
  EXPECT_EQ(2000, rig.view.interval);
  EXPECT_TRUE(rig.view.timer_enabled);
}

// The network-link file is written once per run. One that could not be written is not
// given up on: each tick tries again, the problem is logged once however long it lasts
// (settings reads in between), and once the file is written no later tick writes it.
TEST(Timer1, ANetworkLinkThatFailedIsTriedAgainUntilWritten) {
  FormRig rig;
  rig.Load();
  const Status unreadable(ErrorCode::kNotFound,
                          "Network-link file Korvex.kml not written: Dispatch database not found");
  rig.maps.link_results = std::vector<Status>(8, unreadable);
  const std::size_t reported = rig.view.reports.size();
  rig.Ticks(12);
  std::vector<std::string> links;
  for (const auto& entry : rig.maps.log)
    if (entry == "network link") links.push_back(entry);
  EXPECT_EQ(9u, links.size());
  const std::vector<std::string> reports(rig.view.reports.begin() + static_cast<std::ptrdiff_t>(reported),
                                         rig.view.reports.end());
  EXPECT_EQ(1, std::count(reports.begin(), reports.end(), "error: " + unreadable.message()));
}

// A link that failed at the tick's start (the database did not read then) is tried again
// once the cycle has read the database: a run of one cycle (--once) has no later tick. The
// cycle's last status line stays.
TEST(Timer1, ANetworkLinkIsTriedAgainAfterTheCycle) {
  FormRig rig;
  rig.Load();
  rig.maps.link_results = {Status(ErrorCode::kIo, "Network-link file Korvex.kml not written: kept changing")};
  rig.Ticks(1);
  EXPECT_EQ(2, std::count(rig.maps.log.begin(), rig.maps.log.end(), "network link"));
  EXPECT_EQ("status: Ready...", rig.view.With("status:").back());
  rig.Ticks(3);
  EXPECT_EQ(2, std::count(rig.maps.log.begin(), rig.maps.log.end(), "network link")) << "written once";
}

// Settings re-read with another dispatch folder: the link is written into the new one, once.
TEST(Timer1, ANewDispatchFolderGetsItsNetworkLink) {
  FormRig rig;
  rig.Load();
  auto links = [&] { return std::count(rig.maps.log.begin(), rig.maps.log.end(), "network link"); };
  rig.Ticks(3);
  EXPECT_EQ(1, links());
  rig.settings.DispatchDir += "/moved";
  rig.Ticks(3);
  EXPECT_EQ(2, links());
}

TEST(Timer1, FirstTickBuildsEverySlotInOrder) {
  FormRig rig;
  rig.Load();
  const std::size_t mark = rig.view.log.size();
  rig.Ticks(1);
  frmVantrelP& f = *rig.form;
  EXPECT_EQ((Slots{1, 2, 3, 4, 5, 6, 7}), rig.dispatcher.slots);
  EXPECT_EQ(f.Slots.lReload, f.Slots.lCountdown);
  EXPECT_EQ(15000, rig.view.interval);
  EXPECT_TRUE(rig.view.timer_enabled);
  EXPECT_FALSE(f.bBusy);
  EXPECT_TRUE(f.LastCycle().problems.empty()) << f.LastCycle().problems.front();
  EXPECT_EQ((std::vector<std::string>{"network link", "local 2", "file 2"}), rig.maps.log);
  // The map feed, then the site on the feed server, then the centre's own server.
  EXPECT_EQ((std::vector<std::string>{"connect feed.example mapuser", "disconnect feed.example",
                                      "connect feed.example siteuser", "connect web.example centre /site",
                                      "disconnect feed.example", "disconnect web.example"}),
            rig.ftp.log);
  EXPECT_EQ((std::vector<std::string>{"status: Connecting...", "status: Ready..."}),
            rig.view.With("status", mark));
  EXPECT_EQ((std::vector<std::string>{"tip: Vantrel Is Updating #1", "tip: Vantrel Is Updating #2",
                                      "tip: Vantrel Is Updating #3", "tip: Vantrel Is Updating #4",
                                      "tip: Vantrel Is Updating #5", "tip: Vantrel Is Updating #6",
                                      "tip: Vantrel Is Updating #7", "tip: Vantrel Is Idle"}),
            rig.view.With("tip", mark));
  // The display settings of the cycle.
  EXPECT_EQ(2, f.iSort);  // 2.5, halves to even
  EXPECT_TRUE(f.bBold);
  EXPECT_FALSE(f.bShowLE);
  EXPECT_EQ((std::vector<std::string>{"", "Date/Time", "Name", "Type"}), f.sFields);
}

TEST(Timer1, TheTrayTipFollowsTheCycleWhateverTheWindowState) {
  FormRig rig;
  rig.view.minimized = false;
  rig.Load();
  const std::size_t mark = rig.view.log.size();
  rig.Ticks(1);
  EXPECT_EQ(8u, rig.view.With("tip", mark).size());
  EXPECT_EQ(8u, rig.view.With("icon", mark).size());
  EXPECT_EQ("Vantrel Is Idle", rig.form->TrayData.Tip());
}

TEST(Timer1, SlotsComeDueAfterTheirReloadPlusOneTick) {
  FormRig rig;
  rig.Load();
  std::map<std::int32_t, Slots> handled_on;  // slot -> ticks
  rig.dispatcher.action = [&](SiteHost&, std::int32_t slot) {
    handled_on[slot].push_back(rig.ticks);
    return Status::Ok();
  };
  rig.Ticks(130);
  EXPECT_EQ((Slots{1, 62, 123}), handled_on[2]);
  EXPECT_EQ((Slots{1, 34, 67, 100}), handled_on[7]);
  EXPECT_EQ((Slots{1, 54, 107}), handled_on[3]);
  EXPECT_EQ((Slots{1}), handled_on[1]);
}

TEST(Timer1, ASlotReachingZeroBesideADueSlotIsHandledInTheSameCycle) {
  FormRig rig;
  rig.Load();
  rig.Ticks(2);
  frmVantrelP& f = *rig.form;
  f.Slots.BringForward(3, 1);
  f.Slots.BringForward(7, 0);
  f.Slots.BringForward(2, 2);
  rig.dispatcher.slots.clear();
  rig.Ticks(1);
  EXPECT_EQ((Slots{3, 7}), rig.dispatcher.slots);
  EXPECT_EQ(1, f.Slots.lCountdown[2]);
  EXPECT_EQ(52, f.Slots.lCountdown[3]);
}

TEST(Timer1, ATickWithNothingDueTouchesNothing) {
  FormRig rig;
  rig.Load();
  rig.Ticks(1);
  const std::size_t mark = rig.view.log.size();
  const auto ftp_before = rig.ftp.log;
  const auto countdown = rig.form->Slots.lCountdown;
  rig.Ticks(2);  // the second of these refreshes the site settings
  for (const char* kind : {"status", "icon", "tip", "tray"}) EXPECT_TRUE(rig.view.With(kind, mark).empty()) << kind;
  EXPECT_EQ(ftp_before, rig.ftp.log);
  EXPECT_EQ((Slots{1, 2, 3, 4, 5, 6, 7}), rig.dispatcher.slots);
  for (int slot = 1; slot <= 7; ++slot) EXPECT_EQ(countdown[slot] - 2, rig.form->Slots.lCountdown[slot]);
}

TEST(Timer1, WithoutWebFlagsTheCycleBuildsWithoutUploading) {
  FixtureData data;
  data.Set("WebL", 0);
  data.Set("WebR", 0);
  FormRig rig(data);
  rig.Load();
  rig.dispatcher.action = [](SiteHost& host, std::int32_t) { return host.SendFile("recent"); };
  rig.Ticks(1);
  EXPECT_EQ((Slots{1, 2, 3, 4, 5, 6, 7}), rig.dispatcher.slots);
  EXPECT_EQ((std::vector<std::string>{"connect feed.example mapuser", "disconnect feed.example"}), rig.ftp.log);
  EXPECT_EQ(rig.form->Slots.lReload, rig.form->Slots.lCountdown);
}

// No page is built while no server it would go to can be reached: without web flags that
// is the map feed; with WebL alone it is the centre's server, whatever the map feed does.
TEST(Timer1, NoConnectionLeavesTheSlotsDueForTheNextTick) {
  struct Case {
    const char* what;
    double web_l;
    const char* refused;
    const char* problem;
  };
  const Case kCases[] = {
      {"no web flags, the map feed down", 0, "feed.example",
       "Connect to the map feed failed: login refused by feed.example"},
      {"WebL alone, the centre's server down", 1, "web.example",
       "Connect to the centre's web server failed: login refused by web.example"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    FixtureData data;
    data.Set("WebL", c.web_l);
    data.Set("WebR", 0);
    FormRig rig(data);
    rig.ftp.refuse = {c.refused};
    rig.Load();
    rig.Ticks(1);
    EXPECT_TRUE(rig.dispatcher.slots.empty());
    EXPECT_EQ((Slots(8, 0)), rig.form->Slots.lCountdown);
    EXPECT_EQ((std::vector<std::string>{"local 2", "file 2"}),
              std::vector<std::string>(rig.maps.log.begin() + 1, rig.maps.log.end()));
    ASSERT_FALSE(rig.form->LastCycle().problems.empty());
    EXPECT_EQ(c.problem, rig.form->LastCycle().problems[0]);
    EXPECT_EQ("Vantrel Is Idle, Last Update Failed", rig.form->TrayData.Tip());
    EXPECT_FALSE(rig.form->bBusy);
    EXPECT_TRUE(rig.view.timer_enabled);

    rig.ftp.refuse.clear();
    rig.Ticks(1);
    EXPECT_EQ((Slots{1, 2, 3, 4, 5, 6, 7}), rig.dispatcher.slots);
  }
}

TEST(Timer1, AMapDocumentIsUploadedFromTheProgramFolder) {
  FormRig rig;
  rig.maps.map_file = "KXABC.kml";
  rig.Load();
  rig.Ticks(1);
  EXPECT_EQ((std::vector<std::string>{"connect feed.example mapuser", "upload feed.example KXABC.kml",
                                      "disconnect feed.example"}),
            std::vector<std::string>(rig.ftp.log.begin(), rig.ftp.log.begin() + 3));
}

// Window events run at fixed points while the sessions come up: four times while a session
// is set up, once after its login (twice for the site on the feed server), and for the
// centre's server once before and once after its folder is selected.
TEST(Timer1, EventsRunAtTheFixedPointsOfEachConnect) {
  FormRig rig;
  rig.maps.map_file = "KXABC.kml";
  rig.ftp.pump = &rig.pump;
  rig.Load();
  int pumps_at_first_slot = -1;
  rig.dispatcher.action = [&](SiteHost&, std::int32_t) {
    if (pumps_at_first_slot < 0) pumps_at_first_slot = rig.pump.count;
    return Status::Ok();
  };
  rig.Ticks(1);
  // Login, upload, close of the map feed; the two logins; the two closing disconnects.
  ASSERT_EQ(7u, rig.ftp.pumps_at.size());
  const int* at = rig.ftp.pumps_at.data();
  struct Step {
    const char* between;
    int pumps;
  };
  const Step kSteps[] = {
      {"map-feed login .. map upload (login, map documents)", 2},
      {"map upload .. map-feed close", 1},
      {"map-feed close .. site login (close, set-up)", 5},
      {"site login .. centre's login (site login, set-up)", 6},
  };
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(kSteps[i].between);
    EXPECT_EQ(kSteps[i].pumps, at[i + 1] - at[i]);
  }
  // Login, folder, once more, then the one run before the database work.
  EXPECT_EQ(4, pumps_at_first_slot - at[4]);
}

TEST(Timer1, AStopWhileIdleEndsAtTheNextTickBeforeAnyWork) {
  FormRig rig;
  rig.Load();
  rig.Ticks(1);
  rig.form->Slots.BringForward(2, 0);
  const std::size_t mark = rig.view.log.size();
  rig.form->RequestStop();
  EXPECT_TRUE(rig.form->bExit);
  EXPECT_EQ((std::vector<std::string>{"stop pending", "status: Finishing..."}),
            std::vector<std::string>(rig.view.log.begin() + mark, rig.view.log.end()));
  rig.form->RequestStop();  // a second request changes nothing
  EXPECT_EQ(mark + 2, rig.view.log.size());

  const auto ftp_before = rig.ftp.log;
  rig.Ticks(1);
  EXPECT_TRUE(rig.form->Exited());
  EXPECT_EQ((std::vector<std::string>{"stop pending", "status: Finishing...", "tray removed", "quit 0"}),
            std::vector<std::string>(rig.view.log.begin() + mark, rig.view.log.end()));
  EXPECT_EQ(ftp_before, rig.ftp.log);
  EXPECT_EQ((Slots{1, 2, 3, 4, 5, 6, 7}), rig.dispatcher.slots);
  EXPECT_FALSE(rig.db->IsOpen());
  rig.Ticks(1);
  EXPECT_EQ(1u, rig.view.With("quit").size());
}

// A stop taken while a tick shows a status line, before its cycle starts, ends the tick there:
// even when a nested tick in those events has already ended the program, no session opens.
TEST(Timer1, AStopBeforeTheCycleStartsOpensNoSession) {
  FormRig rig;
  rig.Load();
  rig.Ticks(1);
  frmVantrelP& f = *rig.form;
  f.Slots.BringForward(2, 0);
  // The next tick reads the settings; they do not read whole, which the status line says.
  FixtureData damaged;
  damaged.omit = {"IncidentType"};
  rig.Rewrite(damaged);
  rig.pump.fire_at = rig.pump.count + 1;
  rig.pump.action = [&] {
    rig.Rewrite(FixtureData());
    f.RequestStop();
    f.Timer1_Timer();
  };
  const auto sessions = rig.ftp.log;
  rig.Ticks(1);
  EXPECT_TRUE(f.Exited());
  EXPECT_EQ(sessions, rig.ftp.log);
  EXPECT_EQ(1u, rig.view.With("quit 0").size());
  EXPECT_FALSE(f.bBusy);
}

TEST(Timer1, AStopDuringACycleEndsItBeforeTheNextSlot) {
  // First learn at which pump the third slot's builder starts, then stop the program there.
  int pump_at_slot3 = 0;
  {
    FormRig rig;
    rig.Load();
    rig.dispatcher.action = [&](SiteHost& host, std::int32_t slot) {
      host.DoEvents();
      if (slot == 3) pump_at_slot3 = rig.pump.count;
      return Status::Ok();
    };
    rig.Ticks(1);
  }
  ASSERT_GT(pump_at_slot3, 0);
  FormRig rig;
  rig.Load();
  rig.dispatcher.action = [&](SiteHost& host, std::int32_t) {
    host.DoEvents();
    return Status::Ok();
  };
  rig.pump.fire_at = pump_at_slot3;
  rig.pump.action = [&] { rig.form->RequestStop(); };
  rig.Ticks(1);
  EXPECT_EQ((Slots{1, 2, 3}), rig.dispatcher.slots);
  EXPECT_TRUE(rig.form->Exited());
  EXPECT_EQ(0, rig.form->Slots.lCountdown[4]);
  EXPECT_EQ(52, rig.form->Slots.lCountdown[3]);
  EXPECT_TRUE(rig.view.With("status: Ready...").empty());
  EXPECT_EQ(1u, rig.view.With("quit 0").size());
  EXPECT_FALSE(rig.db->IsOpen());
  // Every session that was open is closed.
  EXPECT_EQ(3u, rig.ftp.With("disconnect").size());
}

TEST(Timer1, AFailedSlotBacksOffAndTheCycleGoesOn) {
  FormRig rig;
  rig.Load();
  int failures_left = 3;
  rig.dispatcher.action = [&](SiteHost&, std::int32_t slot) -> Status {
    if (slot == 2 && failures_left-- > 0) return Error(ErrorCode::kIo, "cannot write KXABCrecent.htm");
    if (slot == 6) throw std::runtime_error("boom");
    return Status::Ok();
  };
  rig.Ticks(1);
  frmVantrelP& f = *rig.form;
  EXPECT_EQ((Slots{1, 2, 3, 4, 5, 6}), rig.dispatcher.slots);
  EXPECT_EQ(4, f.Slots.lCountdown[2]);
  EXPECT_EQ(52, f.Slots.lCountdown[3]);
  EXPECT_FALSE(f.bBusy);
  EXPECT_TRUE(rig.view.timer_enabled);
  EXPECT_FALSE(rig.db->IsOpen());
  EXPECT_FALSE(rig.view.With("status: Slot 2 failed: cannot write KXABCrecent.htm").empty());
  EXPECT_FALSE(rig.view.With("status: Slot 6 failed: Unexpected error: boom").empty());
  EXPECT_EQ("Vantrel Is Idle, Last Update Failed", f.TrayData.Tip());
  EXPECT_EQ("icon: failed", rig.view.With("icon: ").back());
  // The log hears of each problem once, although the status line shows it twice.
  EXPECT_EQ((std::vector<std::string>{"error: Slot 2 failed: cannot write KXABCrecent.htm",
                                      "error: Slot 6 failed: Unexpected error: boom"}),
            rig.view.reports);
  // The thrown slot abandoned the cycle: slot 7 waits for a later tick.
  EXPECT_EQ(4, f.Slots.lCountdown[6]);
  EXPECT_EQ(0, f.Slots.lCountdown[7]);

  // Back-off doubles on each failure in a row and ends with a success.
  std::vector<std::int32_t> after_slot2 = {f.Slots.lCountdown[2]};
  for (int i = 0; i < 40 && after_slot2.back() != 60; ++i) {
    const std::size_t before = rig.dispatcher.slots.size();
    rig.Ticks(1);
    for (std::size_t k = before; k < rig.dispatcher.slots.size(); ++k)
      if (rig.dispatcher.slots[k] == 2) after_slot2.push_back(f.Slots.lCountdown[2]);
  }
  EXPECT_EQ((Slots{4, 8, 16, 60}), after_slot2);
  // Three failures in cycles of their own, with other slots' cycles between: logged once.
  EXPECT_EQ(1, std::count(rig.view.reports.begin(), rig.view.reports.end(),
                          "error: Slot 2 failed: cannot write KXABCrecent.htm"));
}

// A logout takes /run/user/UID, and the working folder in it, with it: the next cycle makes
// the folder again and writes its pages there.
TEST(Timer1, AWorkingFolderThatWentIsMadeAgain) {
  FormRig rig;
  rig.Load();
  bool written = false;
  rig.dispatcher.action = [&](SiteHost& host, std::int32_t slot) -> Status {
    if (slot != 2) return Status::Ok();
    auto page = host.Files().CreateAtomic(std::filesystem::u8path(host.State().sWorkDir + "KXABCrecent.htm"));
    if (!page.ok()) return page.status();
    VANTREL_RETURN_IF_ERROR((*page)->Write("page"));
    VANTREL_RETURN_IF_ERROR((*page)->Commit());
    written = true;
    return host.SendFile("recent");
  };
  rig.Ticks(1);
  ASSERT_TRUE(written);
  std::filesystem::remove_all(rig.form->sWorkDir);
  written = false;
  rig.form->Slots.BringForward(2, 0);
  rig.Ticks(1);
  EXPECT_TRUE(written);
  EXPECT_TRUE(rig.form->LastCycle().problems.empty()) << rig.form->LastCycle().problems.front();
  EXPECT_EQ(rig.dir + "/work/", rig.form->sWorkDir);
}

// The first seconds of a year: the month tables of the last settings read (up to 30 s old)
// would title the year summary with last year while it counts the new one.
TEST(Timer1, ACycleInANewYearBuildsWithThatYearsMonths) {
  FormRig rig;
  rig.Load();
  std::vector<std::pair<int, int>> seen;  // month and year of entry 1 in each slot 6
  rig.dispatcher.action = [&](SiteHost& host, std::int32_t slot) {
    if (slot == 6) seen.emplace_back(host.State().iMonth[1], host.State().lYear[1]);
    return Status::Ok();
  };
  rig.Ticks(2);  // the second tick reads the settings
  rig.clock.Set(DateTime{2027, 1, 1, 0, 0, 5});
  rig.form->Slots.BringForward(6, 0);
  rig.Ticks(1);  // no settings read in this one
  EXPECT_EQ((std::vector<std::pair<int, int>>{{12, 2026}, {1, 2027}}), seen);
}

// A session's notice comes again with every session: the status line shows it each time,
// the log once.
TEST(Timer1, ASessionsNoticeIsLoggedOnceARun) {
  FormRig rig;
  rig.ftp.session_notice = "Uploads to ftp://feed.example/ cannot be checked";
  rig.Load();
  rig.dispatcher.action = [](SiteHost& host, std::int32_t slot) {
    return slot == 2 ? host.SendFile("recent") : Status::Ok();
  };
  rig.Ticks(1);
  rig.form->Slots.BringForward(2, 0);
  rig.Ticks(1);
  EXPECT_EQ(std::vector<std::string>{"note: " + rig.ftp.session_notice}, rig.view.reports);
  EXPECT_LE(4u, rig.view.With("status: " + rig.ftp.session_notice).size());
}

// A cycle after settings that did not read sends nothing, builds nothing and keeps the
// display settings of the last good cycle; once the database reads again, it publishes.
// A table that is missing, or a result cut short by a failing step, both leave settings
// not read.
TEST(Timer1, NothingIsPublishedFromSettingsThatDidNotRead) {
  struct Case {
    const char* missing;
    const char* cut;  // instead: results of this statement end early
    const char* problem;
    bool connects;  // the display settings are read only after the sessions are up
    int cut_after = 1;  // rows
  };
  constexpr Case kCases[] = {{"IncidentType", nullptr, "Site settings not fully read: ", false},
                             {"Version", nullptr, "Site settings not fully read: ", false},
                             {"VTFields", nullptr, "Display settings not read: ", true},
                             {nullptr, "FROM IncidentType ORDER BY", "Site settings not fully read: ", false},
                             {nullptr, "FROM VTFields", "Display settings not read: ", true},
                             // One-row reads whose first step fails: no row is not an empty value.
                             {nullptr, "FROM Version WHERE", "Site settings not fully read: ", false, 0},
                             {nullptr, "ParamCode = 'VTSort'", "Display settings not read: ", true, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.missing ? c.missing : c.cut);
    std::optional<CutShortDb> cut;
    FormRig rig;
    if (c.cut) {
      cut.emplace(*rig.db, c.cut, c.cut_after);
      cut->armed = false;
      rig.UseDb(*cut);
    }
    rig.Load();
    rig.dispatcher.action = [](SiteHost& host, std::int32_t) { return host.SendFile("recent"); };
    rig.Ticks(1);
    frmVantrelP& f = *rig.form;
    const auto fields = f.sFields;
    FixtureData damaged;
    damaged.Set("VTSort", 7);
    damaged.fields = {{"Other", 1}};
    if (c.missing) damaged.omit = {c.missing};
    rig.Rewrite(damaged);
    if (cut) cut->armed = true;
    f.Slots.BringForward(2, 0);
    const std::size_t calls = rig.dispatcher.slots.size();
    const std::size_t logged = rig.ftp.log.size();
    rig.Ticks(1);  // a settings tick
    EXPECT_EQ(calls, rig.dispatcher.slots.size());
    const std::vector<std::string> sessions(rig.ftp.log.begin() + logged, rig.ftp.log.end());
    for (const auto& entry : sessions) EXPECT_EQ(std::string::npos, entry.find("upload")) << entry;
    EXPECT_EQ(c.connects, !sessions.empty());
    ASSERT_FALSE(f.LastCycle().problems.empty());
    EXPECT_EQ(0u, f.LastCycle().problems.front().rfind(c.problem, 0)) << f.LastCycle().problems.front();
    EXPECT_EQ("Vantrel Is Idle, Last Update Failed", f.TrayData.Tip());
    EXPECT_EQ(fields, f.sFields);
    EXPECT_EQ(2, f.iSort);
    EXPECT_EQ(f.kFirstBackoffTicks, f.Slots.lCountdown[2]);
    EXPECT_FALSE(rig.db->IsOpen());

    rig.Rewrite(FixtureData());
    if (cut) cut->armed = false;
    for (int i = 0; i < 6 && rig.dispatcher.slots.size() == calls; ++i) rig.Ticks(1);
    EXPECT_EQ((Slots{2}), Slots(rig.dispatcher.slots.begin() + calls, rig.dispatcher.slots.end()));
    EXPECT_TRUE(f.LastCycle().problems.empty());
  }
}

// Sessions that all run past their deadlines end the cycle: every later slot stays due and
// the next tick sends them; the slot being sent waits a back-off.
TEST(Timer1, ASessionPastItsDeadlineLeavesTheRestDue) {
  FormRig rig;
  rig.Load();
  rig.dispatcher.action = [](SiteHost& host, std::int32_t slot) {
    return host.SendFile(slot == 2 ? "recent" : "page" + std::to_string(slot));
  };
  rig.ftp.deadline_upload = {"KXABCrecent.htm"};
  rig.Ticks(1);
  frmVantrelP& f = *rig.form;
  EXPECT_EQ((Slots{1, 2}), rig.dispatcher.slots);
  EXPECT_EQ((Slots{1}), f.LastCycle().handled);
  EXPECT_EQ((Slots{0, 2400, f.kFirstBackoffTicks, 0, 0, 0, 0, 0}), f.Slots.lCountdown);
  ASSERT_EQ(1u, f.LastCycle().problems.size());
  EXPECT_EQ("Slot 2 not finished: upload of KXABCrecent.htm failed: the session ran past its "
            "deadline; the due pages stay due, this slot's after a back-off",
            f.LastCycle().problems[0]);
  EXPECT_EQ("Vantrel Is Idle, Last Update Failed", f.TrayData.Tip());
  EXPECT_EQ((std::vector<std::string>{
                "upload web.example KXABCpage1.htm", "upload feed.example KXABCpage1.htm",
                "upload web.example KXABCrecent.htm", "upload feed.example KXABCrecent.htm"}),
            rig.ftp.With("upload"));

  // The slots after it come first; it follows when its back-off is over.
  rig.Ticks(1);
  EXPECT_EQ((Slots{1, 2, 3, 4, 5, 6, 7}), rig.dispatcher.slots);
  rig.ftp.deadline_upload.clear();
  for (int i = 0; i < f.kFirstBackoffTicks && rig.dispatcher.slots.size() == 7; ++i) rig.Ticks(1);
  EXPECT_EQ((Slots{1, 2, 3, 4, 5, 6, 7, 2}), rig.dispatcher.slots);
  EXPECT_TRUE(f.LastCycle().problems.empty());
}

// A feed server that stalls past its session's time must not keep the centre's server from
// the rest of the cycle: every slot still goes there, and each slot the feed server missed
// waits a back-off.
TEST(Timer1, ASessionPastItsDeadlineLeavesTheOtherServerTheRestOfTheCycle) {
  FormRig rig;
  rig.Load();
  rig.dispatcher.action = [](SiteHost& host, std::int32_t slot) {
    return host.SendFile(slot == 2 ? "recent" : "page" + std::to_string(slot));
  };
  rig.ftp.deadline_upload = {"feed.example KXABCrecent.htm"};
  rig.Ticks(1);
  frmVantrelP& f = *rig.form;
  EXPECT_EQ((Slots{1, 2, 3, 4, 5, 6, 7}), rig.dispatcher.slots);
  EXPECT_EQ((std::vector<std::string>{"upload web.example KXABCpage1.htm", "upload web.example KXABCrecent.htm",
                                      "upload web.example KXABCpage3.htm", "upload web.example KXABCpage4.htm",
                                      "upload web.example KXABCpage5.htm", "upload web.example KXABCpage6.htm",
                                      "upload web.example KXABCpage7.htm"}),
            rig.ftp.With("upload web.example"));
  EXPECT_EQ((Slots{1}), f.LastCycle().handled);
  for (std::int32_t slot = 2; slot <= 7; ++slot) EXPECT_EQ(f.kFirstBackoffTicks, f.Slots.lCountdown[slot]) << slot;
  ASSERT_FALSE(f.LastCycle().problems.empty());
  EXPECT_EQ("Slot 2 failed: upload of KXABCrecent.htm failed: the session ran past its deadline",
            f.LastCycle().problems[0]);
}

TEST(Timer1, AMissingDatabaseIsReportedAsSuch) {
  FormRig rig(FixtureData(), false);
  rig.Load();
  const std::string expected = "Dispatch database not found: " + rig.dir + "/Korvex.mdb";
  EXPECT_EQ(1u, rig.view.With("status: " + expected).size());
  EXPECT_FALSE(rig.form->LastSettingsRead().ok());
  rig.Ticks(1);
  EXPECT_TRUE(rig.dispatcher.slots.empty());
  ASSERT_EQ(1u, rig.form->LastCycle().problems.size());
  EXPECT_EQ(expected, rig.form->LastCycle().problems[0]);
  EXPECT_EQ("status: " + expected, rig.view.With("status").back());
  EXPECT_FALSE(rig.form->bBusy);
  EXPECT_EQ(rig.form->kFirstBackoffTicks, rig.form->Slots.lCountdown[1]);
  // Told once when it began, not again at every retry while it lasts.
  for (int i = 0; i < 12; ++i) rig.Ticks(1);
  EXPECT_GE(rig.view.With("status: " + expected).size(), 3u) << "retried";
  EXPECT_EQ(std::vector<std::string>{"error: " + expected}, rig.view.reports);
}

TEST(Timer1, ADatabaseThatAppearsAfterStartUpIsReadBeforeTheCycleBuilds) {
  FormRig rig(FixtureData(), false);
  rig.Load();
  EXPECT_FALSE(rig.form->LastSettingsRead().ok());
  rig.Rewrite(FixtureData());
  std::vector<std::string> prefixes;
  rig.dispatcher.action = [&](SiteHost& host, std::int32_t) {
    prefixes.push_back(host.State().sPrefix);
    return Status::Ok();
  };
  rig.Ticks(1);  // the first tick is not a settings tick
  EXPECT_TRUE(rig.form->LastSettingsRead().ok());
  EXPECT_EQ(std::vector<std::string>(7, "KXABC"), prefixes);
  EXPECT_TRUE(rig.form->bWebL);
}

// The map documents open and close the database themselves; the slots use the cycle's open.
// All of them see the state of the file the cycle began with, while the dispatch product
// rewrites the file in the middle of the cycle; the next cycle sees the new one.
TEST(Timer1, EverySlotAndBothMapDocumentsOfACycleReadOneStateOfTheDatabase) {
  FormRig rig;
  rig.Load();
  std::vector<std::string> seen;
  auto read_stamp = [&](DispatchDb& db) {
    auto r = db.Query("SELECT VersionStamp FROM Version WHERE VersionID = 2");
    seen.push_back(r.ok() && !r.value()->EndOfFile() ? r.value()->Text("VersionStamp").value() : "<none>");
  };
  FixtureData changed;
  changed.stamp2 = "s2-b";
  rig.maps.on_build = [&](const std::string& which) {
    ASSERT_TRUE(rig.db->Open().ok());
    read_stamp(*rig.db);
    rig.db->Close();
    if (which == "local") rig.Rewrite(changed);
  };
  rig.dispatcher.action = [&](SiteHost& host, std::int32_t slot) {
    read_stamp(host.Db());
    if (slot == 3) rig.Rewrite(changed);
    return Status::Ok();
  };
  rig.Ticks(1);
  EXPECT_EQ(std::vector<std::string>(9, "s2-a"), seen);

  seen.clear();
  rig.form->Slots.BringForward(2, 0);
  rig.Ticks(1);
  EXPECT_EQ(std::vector<std::string>(3, "s2-b"), seen);
}

TEST(Timer1, ATableThatDoesNotReadWholePublishesNothingThatCycle) {
  FormRig rig;
  rig.maps.map_file = "KXABC.kml";
  rig.Load();
  rig.DamageRows("VTFields");
  const std::size_t mark = rig.view.log.size();
  rig.Ticks(1);
  frmVantrelP& f = *rig.form;
  EXPECT_TRUE(rig.dispatcher.slots.empty());
  EXPECT_TRUE(rig.ftp.log.empty()) << "no server was even connected";
  EXPECT_EQ((std::vector<std::string>{"network link"}), rig.maps.log) << "no map document was written";
  ASSERT_EQ(1u, f.LastCycle().problems.size());
  const std::string& problem = f.LastCycle().problems[0];
  EXPECT_NE(std::string::npos, problem.find("nothing published")) << problem;
  EXPECT_NE(std::string::npos, problem.find("VTFields")) << problem;
  EXPECT_EQ("status: " + problem, rig.view.With("status", mark).back());
  for (std::int32_t slot = 1; slot <= 7; ++slot) EXPECT_EQ(f.kFirstBackoffTicks, f.Slots.lCountdown[slot]) << slot;
  EXPECT_FALSE(rig.db->IsOpen());

  // Repaired: the slots come due after their back-off and publish.
  rig.Rewrite(FixtureData());
  rig.Ticks(f.kFirstBackoffTicks + 1);
  EXPECT_EQ((Slots{1, 2, 3, 4, 5, 6, 7}), rig.dispatcher.slots);
  EXPECT_TRUE(f.LastCycle().problems.empty());
  EXPECT_EQ("upload feed.example KXABC.kml", rig.ftp.With("upload").front());
}

// A cycle whose state of the file is not the one the site settings were read from reads
// them again: the pages never get the prefix or the targets of an older file.
// The same holds for the settings a cycle reads from its own state of the database, on a
// tick that is no settings tick.
TEST(Timer1, SettingsOfTheCyclesStateThatDoNotReadPublishNothing) {
  FormRig rig;
  rig.maps.map_file = "KXABC.kml";
  rig.Load();
  FixtureData damaged;
  damaged.Set("CenterID", std::nullopt, "XYZ");
  damaged.omit = {"IncidentType"};
  rig.Rewrite(damaged);
  rig.Ticks(1);  // not a settings tick
  frmVantrelP& f = *rig.form;
  EXPECT_TRUE(rig.dispatcher.slots.empty());
  EXPECT_TRUE(rig.ftp.With("upload").empty());
  ASSERT_FALSE(f.LastCycle().problems.empty());
  EXPECT_EQ(0u, f.LastCycle().problems.front().rfind("Site settings not fully read: ", 0))
      << f.LastCycle().problems.front();
  EXPECT_EQ("KXABC", f.sPrefix);
  EXPECT_EQ(f.kFirstBackoffTicks, f.Slots.lCountdown[1]);
  EXPECT_FALSE(rig.db->IsOpen());
}

TEST(Timer1, ACycleReadsTheSiteSettingsOfItsOwnStateOfTheDatabase) {
  FormRig rig;
  rig.Load();
  FixtureData moved;
  moved.Set("CenterID", std::nullopt, "XYZ");
  moved.Set("WebIP", std::nullopt, "other.example");
  rig.Rewrite(moved);
  std::vector<std::string> prefixes;
  rig.dispatcher.action = [&](SiteHost& host, std::int32_t) {
    prefixes.push_back(host.State().sPrefix);
    return Status::Ok();
  };
  rig.Ticks(1);  // not a settings tick
  EXPECT_EQ(std::vector<std::string>(7, "KXXYZ"), prefixes);
  EXPECT_EQ(1u, rig.ftp.With("connect other.example").size());
}

}  // namespace
}  // namespace vantrel::shell
