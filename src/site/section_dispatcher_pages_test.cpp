// Handle over the builders of the frame, type, month, year, resource and statistics pages.
#include <gtest/gtest.h>

#include "site/section_dispatcher.h"
#include "support/expected_pages.h"
#include "support/recording_host.h"
#include "support/site_fixture.h"

namespace vantrel::site {
namespace {

using test_support::DispatchFixture;
using test_support::FileNames;
using test_support::ReadFile;

using Log = std::vector<std::string>;

// Rows for the builders of several slots. The types go in as 3, 2, 7, sorted neither by id nor by
// name, so the upload order expected from slot 4 shows that the row order is kept. Incident 1
// falls thirty seconds after midnight on 1 January 2026, at the very edge of its month, and
// incident 2 in December 2025, so slot 5 has content on two different month pages.
DispatchFixture Fixture() {
  DispatchFixture f;
  f.Param("UnitName", jet_writer::Null{}, std::string("Ridge County"));
  f.Type(3, "Medical");
  f.Type(2, "Wildland Fire");
  f.Type(7, "Hazmat");
  f.Incident({.id = 1, .date = {2026, 1, 1, 0, 0, 30}, .name = "New Year call", .type = 3});
  f.Incident({.id = 2, .date = {2025, 12, 20, 14, 0, 0}, .name = "Grass fire", .type = 2});
  f.status.rows = {{std::int64_t{2}, std::string("ENRT")}};
  f.idl.rows = {{std::int64_t{10}, std::string("ST10"), std::string("Station 10")}};
  f.resource.rows = {{std::string("E1"), std::string("Engine 1"), std::int64_t{1}, std::int64_t{10},
                      std::int64_t{2}, true, false}};
  return f;
}

class HandlePagesTest : public test_support::SiteTest {
 protected:
  // The fixed clock comes back in the expected stamps: 01/12/2026 08:00 on table pages, 1/12/2026
  // 8:00:00 AM on the statistics page. app_dir is the temporary root, which holds no KXback.gif
  // here.
  HandlePagesTest() : SiteTest("work", DateTime{2026, 1, 12, 8, 0, 0}) {
    host_.app_dir = dir_.path().string();
    test_support::SetMonths(host_.State(), 1, 2026);
    SiteState& state = host_.State();
    // Index 0 is a filler; entries 1 to 3 of both lists pair up, so index 1 is type 2, "Wildland
    // Fire". This order, 2, 3, 7, is not the row order of the fixture.
    state.iTypes = 3;
    state.sTypes = {"", "Wildland Fire", "Medical", "Hazmat"};
    state.lTypeIDs = {0, 2, 3, 7};
  }
  // Every page was complete, as it is now on disk, when it was sent.
  void ExpectSentAsWritten() {
    // Counts uploads only: the nth "send " entry of the log belongs to the nth recorded content,
    // and status lines in between are passed over.
    std::size_t n = 0;
    for (const std::string& entry : host_.log) {
      if (entry.rfind("send ", 0) != 0) continue;
      ASSERT_LT(n, host_.sent_contents.size());
      // The frame page is logged as "send " with nothing after it, so substr(5) gives the empty
      // page name, which stands for KXTST.htm.
      const std::string name = entry.substr(5);
      if (name != "back") {
        EXPECT_EQ(Page(name), host_.sent_contents[n]) << name;
      }
      // Advances for the picture too, although it is not compared; otherwise an upload after it
      // would be paired with the wrong content.
      ++n;
    }
  }
};

TEST_F(HandlePagesTest, SlotOneWritesTheFramePagesInOrderThenThePicture) {
  Open(Fixture());
  ASSERT_TRUE(Handle(host_, 1).ok());
  EXPECT_EQ((Log{"show Handling 1", "send ", "send top", "send left", "send right", "send map",
                 "send history", "send types", "send back", "show Ready"}),
            host_.log);
  ExpectSentAsWritten();
  // No KXTSTback.gif is listed: without a source picture the copy gives up quietly, while the
  // upload of "back" is still attempted.
  EXPECT_EQ((Log{"KXTST.htm", "KXTSThistory.htm", "KXTSTleft.htm", "KXTSTmap.htm", "KXTSTright.htm",
                 "KXTSTtop.htm", "KXTSTtypes.htm"}),
            FileNames(dir_.path() / "work"));
  EXPECT_NE(std::string::npos, Page("types").find("KXTSTinctype3.htm"));
  EXPECT_NE(std::string::npos, Page("types").find("KXTSTinctype7.htm"));
}

TEST_F(HandlePagesTest, SlotFourSendsEveryTypePageBeforeTheStatistics) {
  Open(Fixture());
  ASSERT_TRUE(Handle(host_, 4).ok());
  EXPECT_EQ((Log{"show Handling 4", "send inctype3", "send inctype2", "send inctype7", "send stats",
                 "show Ready"}),
            host_.log);
  ExpectSentAsWritten();
  EXPECT_NE(std::string::npos, Page("stats").find("Statistics file created: 1/12/2026 8:00:00 AM"));
}

TEST_F(HandlePagesTest, SlotFiveWritesTwelveMonthsNewestFirst) {
  Open(Fixture());
  ASSERT_TRUE(Handle(host_, 5).ok());
  Log want{"show Handling 5"};
  const char* names[] = {"20261", "202512", "202511", "202510", "20259", "20258",
                         "20257", "20256",  "20255",  "20254",  "20253", "20252"};
  for (int i = 1; i <= 12; ++i) {
    want.push_back("show Handling 5 Month " + std::to_string(i));
    want.push_back(std::string("send ") + names[i - 1]);
  }
  want.push_back("show Ready");
  EXPECT_EQ(want, host_.log);
  ExpectSentAsWritten();
  EXPECT_NE(std::string::npos, Page("20261").find(">1/2026   (Prepared 01/12/2026 08:00)</TD>"));
  EXPECT_NE(std::string::npos, Page("20261").find(">New Year call<"));
  EXPECT_NE(std::string::npos, Page("202512").find(">Grass fire<"));
  // No incident of the fixture falls in February 2025, yet the page is written with its title.
  EXPECT_NE(std::string::npos, Page("20252").find(">2/2025   (Prepared"));
}

TEST_F(HandlePagesTest, SlotsSixAndSevenWriteTheirTablePage) {
  Open(Fixture());
  ASSERT_TRUE(Handle(host_, 6).ok());
  ASSERT_TRUE(Handle(host_, 7).ok());
  EXPECT_EQ((Log{"show Handling 6", "send ytd", "show Ready", "show Handling 7", "send resources",
                 "show Ready"}),
            host_.log);
  ExpectSentAsWritten();
  EXPECT_NE(std::string::npos, Page("ytd").find(">Calendar 2026   (Prepared"));
  EXPECT_NE(std::string::npos, Page("resources").find(">Resource Status   (Prepared"));
  EXPECT_NE(std::string::npos, Page("resources").find(">*KXA-26-1: New Year call*<"));
}

TEST_F(HandlePagesTest, AFailingBuilderEndsTheSlotWithoutReady) {
  struct Case {
    std::int32_t slot;
    const char* omit;
    Log log;
  };
  // Each log ends at the last status line before the failure. Slot 5 gets no further than Month 1,
  // because its loop returns the first error.
  const Case cases[] = {
      {7, "Status", {"show Handling 7"}},
      {6, "IncidentType", {"show Handling 6"}},
      {5, "IncidentJobCode", {"show Handling 5", "show Handling 5 Month 1"}},
      // The statistics page is not written when a type page fails.
      {4, "IncidentJobCode", {"show Handling 4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    DispatchFixture fixture = Fixture();
    fixture.omit = {c.omit};
    Open(fixture);
    host_.log.clear();
    EXPECT_FALSE(Handle(host_, c.slot).ok());
    EXPECT_EQ(c.log, host_.log);
    // Releases this case's database before the next round opens one with a different table left
    // out.
    db_.reset();
  }
  EXPECT_TRUE(FileNames(dir_.path() / "work").empty());
}

TEST_F(HandlePagesTest, AStopEndsSlotOneAtThatUpload) {
  Open(Fixture());
  // One result is used per upload: the frame page and "top" succeed, "left" is stopped. "right" is
  // built only after "left" has been sent, so its file must not exist.
  host_.send_results = {Status::Ok(), Status::Ok(), Status(ErrorCode::kStopped, "stop requested")};
  EXPECT_EQ(ErrorCode::kStopped, Handle(host_, 1).code());
  EXPECT_EQ((Log{"show Handling 1", "send ", "send top", "send left"}), host_.log);
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "work" / "KXTSTright.htm"));
}

}  // namespace
}  // namespace vantrel::site
