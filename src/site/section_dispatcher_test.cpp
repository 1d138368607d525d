/*
 * Runs Handle slot by slot against a recording host and a small incident database, then compares
 * the host's log, the uploaded contents and the working folder with what the slot should leave
 * behind. The fixture supplies the folders, and a test that needs data calls OpenDb before Handle.
 * Failures are injected through the host: queued upload results, a file system fault or a database
 * wrapper that cuts a result short. The log and the contents pile up across calls, so tests that
 * loop over cases clear what they compare before each run.
 */
#include "site/section_dispatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/cut_short_db.h"
#include "support/recording_host.h"
#include "support/site_fixture.h"

namespace vantrel::site {
namespace {

using test_support::DispatchFixture;
using test_support::FileNames;
using test_support::Long;
using test_support::ReadFile;
using test_support::Text;
using test_support::WriteFile;

using Log = std::vector<std::string>;

class HandleTest : public test_support::SiteTest {
 protected:
  HandleTest() : SiteTest("work") {
    // The picture's source folder is kept apart from the working folder, so source and copy can be
    // present or absent independently.
    std::filesystem::create_directory(dir_.path() / "app");
    host_.app_dir = (dir_.path() / "app").string();
    // Columns count from 1, with index 0 as a filler. The location column is what brings "Hill
    // <2>" onto the page for the escaping check.
    host_.State().sFields = {"", "Name", "Location"};
  }

  std::filesystem::path WorkFile(const std::string& name) const { return work_ / name; }

  // Three incidents that tell the two table pages apart. With the clock at 7 March 2026 14:05, the
  // recent page must show 2 and 1 but not 3 from 1 February; the open page must show 3 but not 2,
  // whose status is 2. The name and location of incident 1 carry characters that HTML has to
  // escape.
  void OpenDb() {
    DispatchFixture f;
    f.type.rows = {{Long(1), Text("Wildland Fire")}};
    f.Incident({.id = 1,
                .date = {2026, 3, 6, 9, 0, 0},
                .num = "1",
                .name = "Open & recent",
                .location = "Hill <2>"});
    f.Incident({.id = 2,
                .date = {2026, 3, 7, 10, 0, 0},
                .num = "2",
                .name = "Closed",
                .status = 2,
                .location = "Lake"});
    f.Incident({.id = 3,
                .date = {2026, 2, 1, 9, 0, 0},
                .num = "3",
                .name = "Open, old",
                .location = "Ridge"});
    Open(f);
  }
};

TEST_F(HandleTest, SlotsTwoAndThreeWriteTheirPageAndSendItWhenComplete) {
  OpenDb();
  ASSERT_TRUE(Handle(host_, 2).ok());
  ASSERT_TRUE(Handle(host_, 3).ok());
  EXPECT_EQ((Log{"show Handling 2", "send recent", "show Ready", "show Handling 3", "send open",
                 "show Ready"}),
            host_.log);
  const std::string recent = ReadFile(WorkFile("KXTSTrecent.htm"));
  const std::string open = ReadFile(WorkFile("KXTSTopen.htm"));
  ASSERT_EQ(2u, host_.sent_contents.size());
  EXPECT_EQ(recent, host_.sent_contents[0]);
  EXPECT_EQ(open, host_.sent_contents[1]);
  // The folder as it stood at each upload: the page is already there under its final name, with no
  // other file beside it except the page of the earlier slot.
  EXPECT_EQ((std::vector<Log>{{"KXTSTrecent.htm"}, {"KXTSTopen.htm", "KXTSTrecent.htm"}}),
            host_.folder_at_send);

  EXPECT_NE(std::string::npos, recent.find("Recent Incidents   (Prepared 03/07/2026 14:05)"));
  // Newest first: 7 March stands above 6 March.
  EXPECT_LT(recent.find(">Closed<"), recent.find(">Open &amp; recent<"));
  EXPECT_NE(std::string::npos, recent.find(">Hill &lt;2&gt;<"));
  EXPECT_EQ(std::string::npos, recent.find("Open, old"));
  EXPECT_NE(std::string::npos, open.find("Open Incidents   (Prepared 03/07/2026 14:05)"));
  EXPECT_NE(std::string::npos, open.find(">Open, old<"));
  EXPECT_EQ(std::string::npos, open.find(">Closed<"));
}

TEST_F(HandleTest, AStopDuringTheUploadEndsTheSlotAtOnce) {
  OpenDb();
  host_.send_results = {Error(ErrorCode::kStopped, "stop requested")};
  EXPECT_EQ(ErrorCode::kStopped, Handle(host_, 2).code());
  EXPECT_EQ((Log{"show Handling 2", "send recent"}), host_.log);
}

TEST_F(HandleTest, APageThatCannotBeWrittenEndsTheSlotWithItsError) {
  OpenDb();
  struct Case {
    const char* prefix;
    bool remove_folder;
    ErrorCode want;
  };
  // The order matters: the second case deletes the working folder for good, so it has to come
  // last. The first is refused for its prefix, the second passes that check and fails on the disk.
  constexpr Case kCases[] = {{"../KX", false, ErrorCode::kInvalidInput},
                             {"KXTST", true, ErrorCode::kIo}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.prefix);
    host_.log.clear();
    host_.State().sPrefix = c.prefix;
    if (c.remove_folder) std::filesystem::remove_all(dir_.path() / "work");
    Status status = Handle(host_, 2);
    EXPECT_EQ(c.want, status.code()) << status.message();
    EXPECT_EQ(Log{"show Handling 2"}, host_.log);
  }
  // "../KX" would have put KXrecent.htm here, one level above the working folder. The folder
  // itself is gone since the second case.
  EXPECT_EQ((Log{"Korvex.mdb", "app"}), FileNames(dir_.path()));
}

// A result that ends early because a step failed (memory ran out, say) is not the whole
// result: the page built from it is neither left in the working folder nor sent.
TEST_F(HandleTest, AResultCutShortByAReadErrorPublishesNoPageFromIt) {
  OpenDb();
  struct Case {
    std::int32_t slot;
    const char* statement;
    int rows;  // kept before the failing step
    const char* page;
  };
  // The row count is how much of the result arrives before the error. With 1, the builder already
  // holds a good row and must still give up the page.
  constexpr Case kCases[] = {{1, "FROM Param WHERE ParamCode", 0, "top"},
                             {4, "FROM Param WHERE ParamCode", 0, "stats"},
                             {2, "FROM Incident, IncidentType", 1, "recent"},
                             {2, "FROM IncidentJobCode", 0, "recent"},
                             {3, "FROM Incident, IncidentType", 1, "open"},
                             {4, "FROM DBTime", 0, "stats"},
                             {6, "Count(*) AS Ct", 0, "ytd"}};
  // The job codes are looked up once per row of the table.
  host_.State().sFields = {"", "Inc #", "Name"};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.statement);
    // Starts from an empty folder, so the file check below speaks for this case alone.
    std::filesystem::remove_all(work_);
    std::filesystem::create_directory(work_);
    host_.log.clear();
    // The wrapper lives only for this round and the host is given its address, so Handle has to
    // run before the round ends.
    test_support::CutShortDb cut(*db_, c.statement, c.rows);
    host_.SetDb(&cut);
    const Status status = Handle(host_, c.slot);
    EXPECT_EQ(ErrorCode::kDatabase, status.code()) << status.message();
    EXPECT_NE(std::string::npos, status.message().find("out of memory (injected)")) << status.message();
    EXPECT_LT(0, cut.cuts());
    // Only the page built from the cut result is ruled out; pages sent earlier in the slot may
    // stay in the log.
    EXPECT_EQ(host_.log.end(), std::find(host_.log.begin(), host_.log.end(), std::string("send ") + c.page));
    EXPECT_FALSE(std::filesystem::exists(WorkFile(std::string("KXTST") + c.page + ".htm")));
  }
}

TEST_F(HandleTest, SlotOneReplacesTheBackgroundPictureAndIgnoresItsFailures) {
  struct Case {
    bool source_present;
    Status send_result;
  };
  const Case kCases[] = {{true, Status::Ok()},
                         {false, Status::Ok()},
                         {true, Error(ErrorCode::kNetwork, "upload failed")}};
  OpenDb();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.source_present);
    host_.log.clear();
    host_.sent_contents.clear();
    // The seven frame and navigation pages go first; the picture is the eighth upload.
    host_.send_results = std::vector<Status>(7);
    host_.send_results.push_back(c.send_result);
    // Clears the source left by the round before, so the second case really runs without one.
    std::filesystem::remove(dir_.path() / "app" / "KXback.gif");
    if (c.source_present) WriteFile(dir_.path() / "app" / "KXback.gif", "GIF89a new");
    // An old copy is planted each time. In the case without a source it must be gone as well: the
    // delete comes before the copy, so the upload finds "(missing)" and not the old picture.
    WriteFile(WorkFile("KXTSTback.gif"), "GIF89a old");

    // Holds for the kNetwork result too, since the picture step passes on nothing but a stop.
    EXPECT_TRUE(Handle(host_, 1).ok());
    EXPECT_EQ((Log{"show Handling 1", "send ", "send top", "send left", "send right", "send map",
                   "send history", "send types", "send back", "show Ready"}),
              host_.log);
    ASSERT_EQ(8u, host_.sent_contents.size());
    EXPECT_EQ(c.source_present ? "GIF89a new" : "(missing)", host_.sent_contents.back());
  }
}

// A disk that fills while the picture is copied leaves no part of it to be uploaded.
TEST_F(HandleTest, APictureCopyCutShortIsNotUploaded) {
  OpenDb();
  // 1,048,582 bytes, which the copy writes in 17 pieces of at most 64 KiB. The fault begins at
  // 524,288 bytes, so it strikes with part of the picture already written.
  WriteFile(dir_.path() / "app" / "KXback.gif", "GIF89a" + std::string(1 << 20, 'x'));
  WriteFile(WorkFile("KXTSTback.gif"), "GIF89a old");
  // The pages of the slot are far smaller than the picture.
  host_.files.fault = [](std::size_t written) {
    return written >= (512u << 10) ? Error(ErrorCode::kIo, "No space left on device") : Status::Ok();
  };
  EXPECT_TRUE(Handle(host_, 1).ok());
  ASSERT_EQ(8u, host_.sent_contents.size());
  EXPECT_EQ("(missing)", host_.sent_contents.back());
  // Neither the old picture, deleted before the copy, nor the part written so far may remain under
  // the final name.
  EXPECT_FALSE(std::filesystem::exists(WorkFile("KXTSTback.gif")));
}

TEST_F(HandleTest, AStopDuringThePictureUploadIsNotIgnored) {
  OpenDb();
  WriteFile(dir_.path() / "app" / "KXback.gif", "GIF89a");
  // Seven good results carry the slot past its pages, so the stop meets the eighth upload, the
  // picture. Unlike a network error it is returned, and "Ready" is not shown.
  host_.send_results = std::vector<Status>(7);
  host_.send_results.push_back(Error(ErrorCode::kStopped, "stop requested"));
  EXPECT_EQ(ErrorCode::kStopped, Handle(host_, 1).code());
  EXPECT_EQ((Log{"show Handling 1", "send ", "send top", "send left", "send right", "send map",
                 "send history", "send types", "send back"}),
            host_.log);
}

TEST_F(HandleTest, AnUnsafePrefixTouchesNoPictureOutsideTheWorkingFolder) {
  WriteFile(dir_.path() / "app" / "KXback.gif", "GIF89a new");
  // This is where "../KX" plus "back.gif" leads from the working folder, so a delete or copy using
  // that prefix would hit this file.
  WriteFile(dir_.path() / "KXback.gif", "not ours");
  host_.State().sPrefix = "../KX";
  // The frame set refuses the prefix before the picture step is reached.
  EXPECT_EQ(ErrorCode::kInvalidInput, Handle(host_, 1).code());
  EXPECT_EQ("not ours", ReadFile(dir_.path() / "KXback.gif"));
  EXPECT_EQ((Log{"show Handling 1"}), host_.log);
}

TEST_F(HandleTest, SlotFiveShowsEveryMonthInTurn) {
  OpenDb();
  for (int i = 1; i <= 12; ++i) {  // March 2026 back to April 2025
    host_.State().iMonth[i] = static_cast<std::int16_t>((14 - i) % 12 + 1);
    host_.State().lYear[i] = i <= 3 ? 2026 : 2025;
  }
  ASSERT_TRUE(Handle(host_, 5).ok());
  Log want{"show Handling 5"};
  for (int i = 1; i <= 12; ++i) {
    want.push_back("show Handling 5 Month " + std::to_string(i));
    // Takes the name from MonthPageOf, as the slot itself does, so this loop checks the order of
    // status lines and uploads; the spelling of names is pinned by the next test.
    want.push_back("send " + MonthPageOf(host_.State(), i).name);
  }
  want.push_back("show Ready");
  EXPECT_EQ(want, host_.log);
}

TEST_F(HandleTest, MonthPagesAreNamedWithoutLeadingZeros) {
  SiteState& state = host_.State();
  for (int i = 1; i <= 12; ++i) {  // January 2026 back to February 2025
    // For i = 2 this gives 11 % 12 + 1 = 12 with year 2025, hence "202512"; for i = 12 it gives 1
    // % 12 + 1 = 2, hence "20252".
    state.iMonth[i] = static_cast<std::int16_t>((13 - i) % 12 + 1);
    state.lYear[i] = i == 1 ? 2026 : 2025;
  }
  struct Case {
    int i;
    const char* name;
    const char* title;
  };
  constexpr Case kCases[] = {
      {1, "20261", "1/2026"}, {2, "202512", "12/2025"}, {12, "20252", "2/2025"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.i);
    const MonthPage page = MonthPageOf(state, c.i);
    EXPECT_EQ(c.name, page.name);
    EXPECT_EQ(c.title, page.title);
  }
}

TEST_F(HandleTest, UnknownSlotsOnlyShowTheirStatus) {
  // 0 and 8 lie just outside the handled range 1 to 7. No database is opened, as these slots reach
  // no builder.
  for (std::int32_t slot : {0, 8, -1}) {
    SCOPED_TRACE(slot);
    host_.log.clear();
    EXPECT_TRUE(Handle(host_, slot).ok());
    EXPECT_EQ((Log{"show Handling " + std::to_string(slot), "show Ready"}), host_.log);
  }
  EXPECT_TRUE(FileNames(dir_.path() / "work").empty());
}

}  // namespace
}  // namespace vantrel::site
