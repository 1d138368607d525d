#include <gtest/gtest.h>

#include "platform/jet/jet_dispatch_db.h"
#include "support/form_rig.h"

namespace vantrel::shell {
namespace {

using namespace test_support;

using Slots = std::vector<std::int32_t>;

TEST(FetchWebParam, ThePrefixComesFromCenterIdOrUnitId) {
  struct Case {
    const char* center;
    const char* unit;
    const char* prefix;
  };
  const Case kCases[] = {{"ABC", "U1", "KXABC"}, {"", "U1", "KXU1"}, {"", "", "KX"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.prefix);
    FixtureData data;
    data.Set("CenterID", std::nullopt, c.center);
    data.Set("UnitID", std::nullopt, c.unit);
    FormRig rig(data);
    ASSERT_TRUE(rig.form->FetchWebParam().ok());
    EXPECT_EQ(c.prefix, rig.form->sPrefix);
    // The first read turned WebR on: the second one shows the viewing address.
    ASSERT_TRUE(rig.form->bWebR);
    ASSERT_TRUE(rig.form->FetchWebParam().ok());
    EXPECT_EQ(std::string("View At: http://www.example.org/vantrel?Vantrel=") + (c.prefix + 2),
              rig.form->sLocalCaption);
  }
}

TEST(FetchWebParam, ReadsTheSiteSettings) {
  FixtureData data;
  data.Set("Counter2", std::nullopt, "abc");
  FormRig rig(data);
  rig.settings.PasswordShift = 2;
  ASSERT_TRUE(rig.form->FetchWebParam().ok());
  frmVantrelP& f = *rig.form;
  EXPECT_TRUE(f.bWebL);
  EXPECT_TRUE(f.bWebR);
  EXPECT_EQ("web.example", f.sWebIP);
  EXPECT_EQ("/site", f.sWebDir);
  EXPECT_EQ("centre", f.sWebName);
  EXPECT_EQ("cde", f.sWebPass);
  EXPECT_EQ("Note", f.sWebNote);
  EXPECT_EQ(2, f.iTypes);
  EXPECT_EQ((std::vector<std::string>{"", "Medical", "Fire"}), f.sTypes);
  EXPECT_EQ((Slots{0, 1, 3}), f.lTypeIDs);
  EXPECT_FALSE(rig.db->IsOpen());

  FixtureData empty;
  empty.types.clear();
  rig.Rewrite(empty);
  ASSERT_TRUE(f.FetchWebParam().ok());
  EXPECT_EQ(0, f.iTypes);
  EXPECT_EQ((std::vector<std::string>{"", ""}), f.sTypes);
}

TEST(FetchWebParam, RunsAtStartUpAndOnEverySecondTick) {
  FormRig rig;  // WebR on: each read after the first one shows the viewing address
  rig.Load();
  std::vector<int> shown_on;
  for (int tick = 1; tick <= 7; ++tick) {
    const std::size_t mark = rig.view.log.size();
    rig.Ticks(1);
    if (!rig.view.With("local: ", mark).empty()) shown_on.push_back(tick);
  }
  EXPECT_EQ((std::vector<int>{2, 4, 6}), shown_on);

  // Switching WebR off later leaves the address in place.
  FixtureData off;
  off.Set("WebR", 0);
  rig.Rewrite(off);
  rig.Ticks(4);
  EXPECT_FALSE(rig.form->bWebR);
  EXPECT_EQ("local: View At: http://www.example.org/vantrel?Vantrel=ABC", rig.view.With("local: ").back());
  EXPECT_EQ("View At: http://www.example.org/vantrel?Vantrel=ABC", rig.form->sLocalCaption);
}

TEST(FetchWebParam, MonthTablesRunBackAcrossTheYear) {
  FormRig rig;
  rig.clock.Set(DateTime{2027, 1, 15, 8, 0, 0});
  ASSERT_TRUE(rig.form->FetchWebParam().ok());
  const auto& m = rig.form->iMonth;
  const auto& y = rig.form->lYear;
  EXPECT_EQ(0, m[0]);
  EXPECT_EQ(0, y[0]);
  EXPECT_EQ(1, m[1]);
  EXPECT_EQ(2027, y[1]);
  EXPECT_EQ(12, m[2]);
  EXPECT_EQ(2026, y[2]);
  EXPECT_EQ(2, m[12]);
  EXPECT_EQ(2026, y[12]);
}

TEST(FetchWebParam, ChangedStampsBringSlotsForward) {
  struct Case {
    const char* name;
    const char* stamp2;
    const char* stamp3;
    Slots before;
    Slots after;
  };
  const Case kCases[] = {
      {"nothing changed", "s2-a", "s3-a", {0, 9, 9, 9, 200, 9, 9, 9}, {0, 9, 9, 9, 200, 9, 9, 9}},
      {"stamp 2 touches slot 7 only", "s2-b", "s3-a", {0, 9, 9, 9, 200, 9, 9, 9}, {0, 9, 9, 9, 200, 9, 9, 2}},
      {"stamp 3 touches slots 2, 3 and 4", "s2-a", "s3-b", {0, 9, 9, 9, 200, 9, 9, 9}, {0, 9, 2, 2, 6, 9, 9, 9}},
      {"a trigger never delays a slot", "s2-b", "s3-b", {0, 9, 1, 0, 5, 9, 9, 2}, {0, 9, 1, 0, 5, 9, 9, 2}},
      {"a stamp that went missing counts as changed", "", "", {0, 9, 9, 9, 9, 9, 9, 9}, {0, 9, 2, 2, 6, 9, 9, 2}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    FormRig rig;
    rig.Load();  // the first read stores the stamps; every countdown is 0 then
    EXPECT_EQ("s2-a", rig.form->sStamp2);
    EXPECT_EQ("s3-a", rig.form->sStamp3);
    FixtureData changed;
    changed.stamp2 = c.stamp2;
    changed.stamp3 = c.stamp3;
    rig.Rewrite(changed);
    // Every slot waiting the ticks of the case: reloaded, then brought forward to them.
    for (std::int32_t slot = 1; slot <= rig.form->Slots.lSlots; ++slot) {
      rig.form->Slots.Reload(slot);
      rig.form->Slots.BringForward(slot, c.before[static_cast<std::size_t>(slot)]);
    }
    ASSERT_TRUE(rig.form->FetchWebParam().ok());
    EXPECT_EQ(c.after, rig.form->Slots.lCountdown);
    EXPECT_EQ(c.stamp3, rig.form->sStamp3);
  }
}

TEST(FetchWebParam, AnUnreadableDatabaseLeavesTheSettingsAlone) {
  FormRig rig;
  ASSERT_TRUE(rig.form->FetchWebParam().ok());
  std::filesystem::remove(std::filesystem::u8path(rig.dir + "/Korvex.mdb"));
  Status read = rig.form->FetchWebParam();
  EXPECT_EQ("Dispatch database not found: " + rig.dir + "/Korvex.mdb", read.message());
  EXPECT_EQ("KXABC", rig.form->sPrefix);
  EXPECT_TRUE(rig.form->bWebR);
  EXPECT_EQ(2, rig.form->iTypes);
}

// Settings that did not read whole are not taken in part: prefix, flags, targets, types,
// stamps and countdowns stay as the last good read left them.
TEST(FetchWebParam, SettingsThatDoNotReadWholeLeaveTheLastGoodOnes) {
  for (const char* missing : {"IncidentType", "Version", "Param"}) {
    SCOPED_TRACE(missing);
    FormRig rig;
    ASSERT_TRUE(rig.form->FetchWebParam().ok());
    frmVantrelP& f = *rig.form;
    FixtureData changed;
    changed.Set("CenterID", std::nullopt, "XYZ");
    changed.Set("WebL", 0);
    changed.Set("WebIP", std::nullopt, "other.example");
    changed.types = {{1, "Other"}};
    changed.stamp2 = "s2-b";
    changed.stamp3 = "s3-b";
    changed.omit = {missing};
    rig.Rewrite(changed);
    f.Slots.Start();
    for (std::int32_t slot = 1; slot <= 7; ++slot) {
      f.Slots.Reload(slot);
      f.Slots.BringForward(slot, 9);
    }
    const Status read = f.FetchWebParam();
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(0u, read.message().rfind("Site settings not fully read: ", 0)) << read.message();
    EXPECT_NE(std::string::npos, read.message().find(missing)) << read.message();
    EXPECT_EQ("KXABC", f.sPrefix);
    EXPECT_TRUE(f.bWebL);
    EXPECT_EQ("web.example", f.sWebIP);
    EXPECT_EQ((std::vector<std::string>{"", "Medical", "Fire"}), f.sTypes);
    EXPECT_EQ("s2-a", f.sStamp2);
    EXPECT_EQ("s3-a", f.sStamp3);
    EXPECT_EQ((Slots{0, 9, 9, 9, 9, 9, 9, 9}), f.Slots.lCountdown);
    EXPECT_FALSE(rig.db->IsOpen());
  }
}

// The type count is a 16-bit number: a damaged or hostile file with more incident types
// than it can count is refused, not counted round into a negative size.
TEST(FetchWebParam, MoreIncidentTypesThanTheCountHoldsAreRefused) {
  FormRig rig;
  ASSERT_TRUE(rig.form->FetchWebParam().ok());
  FixtureData many;
  many.types.clear();
  for (std::int32_t id = 1; id <= 32768; ++id) many.types.emplace_back(id, "T");
  rig.Rewrite(many);
  const Status read = rig.form->FetchWebParam();
  EXPECT_EQ("Site settings not fully read: more than 32767 incident types", read.message());
  EXPECT_EQ(2, rig.form->iTypes);
  EXPECT_EQ((std::vector<std::string>{"", "Medical", "Fire"}), rig.form->sTypes);

  many.types.pop_back();
  rig.Rewrite(many);
  ASSERT_TRUE(rig.form->FetchWebParam().ok());
  EXPECT_EQ(32767, rig.form->iTypes);
  EXPECT_EQ(32768u, rig.form->sTypes.size());
}

// The README promises that an empty FeedHost means no feed server: with WebR on, the site
// then goes to the centre's own server alone, which is said once and is no failure.
TEST(FetchWebParam, WebROnWithoutAFeedServerIsSaidOnceAndIsNoFailure) {
  FormRig rig;
  rig.settings.FeedHost.clear();
  rig.dispatcher.action = [](SiteHost& host, std::int32_t) { return host.SendFile("recent"); };
  rig.Load();
  rig.Ticks(7);
  const std::string warning =
      "status: Warning: WebR is on in the dispatch database but no feed server is set "
      "(FeedHost): the site goes to the centre's own server only";
  EXPECT_EQ(1u, rig.view.With(warning).size());
  EXPECT_TRUE(rig.form->LastCycle().problems.empty()) << rig.form->LastCycle().problems.front();
  EXPECT_EQ((std::vector<std::string>{"connect web.example centre /site"}), rig.ftp.With("connect"));
  EXPECT_EQ(7u, rig.ftp.With("upload web.example").size());
  EXPECT_EQ(7u, rig.ftp.With("upload").size());
  EXPECT_EQ("Vantrel Is Idle", rig.form->TrayData.Tip());
}

// The settings are read every second tick: on an unchanged file that reads nothing of it
// again, neither the file nor a table; a changed file is read once.
TEST(FetchWebParam, ReadsNothingAgainFromAnUnchangedFile) {
  FormRig rig;
  rig.Load();
  rig.Ticks(1);
  const JetDbStats after_cycle = JetStats(*rig.db);
  for (int i = 0; i < 6; ++i) rig.Ticks(1);  // three settings reads
  EXPECT_EQ(after_cycle.file_copies, JetStats(*rig.db).file_copies);
  EXPECT_EQ(after_cycle.rows_loaded, JetStats(*rig.db).rows_loaded);

  FixtureData changed;
  changed.stamp3 = "s3-b";
  rig.Rewrite(changed);
  rig.Ticks(2);
  EXPECT_EQ(after_cycle.file_copies + 1, JetStats(*rig.db).file_copies);
  EXPECT_EQ("s3-b", rig.form->sStamp3);
}

}  // namespace
}  // namespace vantrel::shell
