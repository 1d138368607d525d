// Table pages due again are made from their previous files only when they would come out
// the same but for the "Prepared" stamp.
#include "site/page_memo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "site/section_dispatcher.h"
#include "support/cut_short_db.h"
#include "support/expected_pages.h"
#include "support/recording_host.h"
#include "support/site_fixture.h"

namespace vantrel::site {
namespace {

using test_support::DispatchFixture;

DispatchFixture Fixture() {
  DispatchFixture f;
  f.Param("UnitName", jet_writer::Null{}, std::string("Ridge County"));
  f.Type(3, "Medical");
  f.Type(2, "Wildland Fire");
  f.Incident({.id = 1, .date = {2026, 1, 11, 9, 0, 0}, .name = "Chest pain", .type = 3});
  f.Incident({.id = 2, .date = {2026, 1, 10, 14, 0, 0}, .name = "Grass fire", .type = 2});
  f.Incident({.id = 3, .date = {2025, 12, 20, 14, 0, 0}, .name = "Brush fire", .type = 2});
  // On the recent page on the 12th, not on the 13th.
  f.Incident({.id = 5, .date = {2026, 1, 8, 12, 0, 0}, .name = "Smoke report", .type = 3});
  f.status.rows = {{std::int64_t{2}, std::string("ENRT")}};
  f.idl.rows = {{std::int64_t{10}, std::string("ST10"), std::string("Station 10")}};
  f.resource.rows = {{std::string("E1"), std::string("Engine 1"), std::int64_t{1}, std::int64_t{10},
                      std::int64_t{2}, true, false}};
  return f;
}

// The slots with table pages, and the pages they write.
constexpr std::int32_t kSlots[] = {2, 3, 4, 5, 6, 7};

class PageMemoTest : public test_support::SiteTest {
 protected:
  PageMemoTest() : SiteTest("work", DateTime{2026, 1, 12, 8, 0, 0}) {
    host_.app_dir = dir_.path().string();
    test_support::SetMonths(host_.State(), 1, 2026);
    SiteState& state = host_.State();
    state.iTypes = 2;
    state.sTypes = {"", "Wildland Fire", "Medical"};
    state.lTypeIDs = {0, 2, 3};
  }

  // Every file of the working folder with its bytes.
  std::map<std::string, std::string> Pages() const {
    std::map<std::string, std::string> pages;
    for (const auto& entry : std::filesystem::directory_iterator(work_))
      pages[entry.path().filename().string()] = test_support::ReadFile(entry.path());
    return pages;
  }

  // Runs every table slot with |memo| (null: none) and counts the statements they send.
  int RunSlots(PageMemo* memo) {
    test_support::CutShortDb counted(*db_, "SELECT", 1 << 30);
    host_.SetDb(&counted);
    for (std::int32_t slot : kSlots) {
      const Status handled = Handle(host_, slot, memo);
      EXPECT_TRUE(handled.ok()) << slot << ": " << handled.message();
    }
    host_.SetDb(db_.get());
    return counted.cuts();
  }
};

// A page due again on the same state, the same day and the same settings is its previous
// file with a fresh stamp, and no statement of its own runs; anything else it is made from,
// or a file that is not as it was written, builds it again. Either way every page is what a
// build from nothing writes at that moment.
TEST_F(PageMemoTest, APageDueAgainIsMadeFromItsFileOnlyWhenItWouldComeOutTheSame) {
  DispatchFixture changed = Fixture();
  changed.Incident({.id = 4, .date = {2026, 1, 11, 10, 0, 0}, .name = "New call", .type = 3});
  struct Case {
    const char* name;
    std::function<void()> between;  // the two cycles
    bool made_from_files;
  };
  const Case cases[] = {
      {"a minute later", [&] { host_.clock().AdvanceSeconds(60); }, true},
      {"later that day", [&] { host_.clock().AdvanceSeconds(15 * 3600); }, true},
      {"the next day", [&] { host_.clock().AdvanceSeconds(24 * 3600); }, false},
      {"the file changed",
       [&] {
         db_->Close();
         ASSERT_TRUE(jet_writer::WriteDatabase(changed.Database(), dir_.path() / "Korvex.mdb").ok());
         ASSERT_TRUE(db_->Open().ok());
       },
       false},
      {"the pages were linked into a folder on the same disk (their uploads there)",
       [&] {
         const auto site = dir_.path() / "site";
         std::filesystem::remove_all(site);
         std::filesystem::create_directory(site);
         for (const auto& entry : std::filesystem::directory_iterator(work_))
           std::filesystem::create_hard_link(entry.path(), site / entry.path().filename());
         host_.clock().AdvanceSeconds(60);
       },
       true},
      {"another setting", [&] { state().bShowLE = !state().bShowLE; }, false},
      {"the pages were written over",
       [&] {
         for (const auto& entry : std::filesystem::directory_iterator(work_))
           std::ofstream(entry.path(), std::ios::binary | std::ios::app) << " ";
       },
       false},
      {"the pages are gone",
       [&] {
         for (const auto& entry : std::filesystem::directory_iterator(work_))
           std::filesystem::remove(entry.path());
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(Fixture());
    state().bShowLE = false;
    host_.clock().Set(DateTime{2026, 1, 12, 8, 0, 0});
    PageMemo memo;
    RunSlots(&memo);
    c.between();
    const int statements = RunSlots(&memo);
    const auto pages = Pages();

    const int built = RunSlots(nullptr);
    EXPECT_EQ(Pages(), pages);
    // The table pages are the recent, open, two type, twelve month, year and resource pages.
    if (c.made_from_files)
      EXPECT_LE(statements, built - 18);
    else
      EXPECT_EQ(built, statements);
    EXPECT_EQ(19U, pages.size());
    db_.reset();
    for (const auto& entry : std::filesystem::directory_iterator(work_))
      std::filesystem::remove(entry.path());
  }
}

// Made from its file in pieces of any size, wherever they end, the page is the one a build
// writes. A file that ends early, or that is written over in place before or while it is
// read, is not used: the page is built. The file system here keeps no times, as some keep
// them too coarse to show an edit.
TEST_F(PageMemoTest, APageIsMadeFromItsFileOnlyWhenTheWholeFileIsAsItWasWritten) {
  const auto file = work_ / "KXTSTrecent.htm";
  // Writes one cell of the page over in place, with its time put back.
  const auto edit = [file] {
    const auto written = std::filesystem::last_write_time(file);
    std::fstream page(file, std::ios::binary | std::ios::in | std::ios::out);
    page.seekp(-40, std::ios::end);
    page << "x";
    page.close();
    std::filesystem::last_write_time(file, written);
  };
  struct Case {
    const char* name;
    std::function<void(std::size_t stamp_at)> between;  // the two cycles
    bool made_from_file;
  };
  const Case cases[] = {
      {"pieces of one byte", [&](std::size_t) { host_.files.read_piece = 1; }, true},
      {"pieces of seven bytes", [&](std::size_t) { host_.files.read_piece = 7; }, true},
      {"a piece ending inside the stamp line",
       [&](std::size_t stamp_at) { host_.files.read_piece = stamp_at + 20; }, true},
      {"the file ends before the stamp line",
       [&](std::size_t stamp_at) {
         host_.files.read_piece = 16;
         host_.files.read_on = [stamp_at](std::size_t read) { return read < stamp_at; };
       },
       false},
      {"the file ends after the stamp line",
       [&](std::size_t stamp_at) {
         host_.files.read_piece = 16;
         host_.files.read_on = [stamp_at](std::size_t read) { return read < stamp_at + 100; };
       },
       false},
      {"written over in place", [&](std::size_t) { edit(); }, false},
      {"written over in place while read",
       [&](std::size_t) {
         host_.files.read_piece = 64;
         host_.files.read_on = [&edit, done = false](std::size_t) mutable {
           if (!done) edit();
           done = true;
           return true;
         };
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(Fixture());
    host_.files.no_times = true;
    host_.clock().Set(DateTime{2026, 1, 12, 8, 0, 0});
    state().sFields = {"", "Date/Time", "Inc#/Fiscal", "Name", "Type"};
    PageMemo memo;
    ASSERT_TRUE(Handle(host_, 2, &memo).ok());
    ASSERT_GT(Page("recent").size(), 1000U);
    host_.clock().AdvanceSeconds(60);
    const std::size_t stamp_at = Page("recent").find("<p align=\"center\">Recent Incidents   (Prepared");
    ASSERT_NE(std::string::npos, stamp_at);
    c.between(stamp_at);
    test_support::CutShortDb counted(*db_, "SELECT", 1 << 30);
    host_.SetDb(&counted);
    ASSERT_TRUE(Handle(host_, 2, &memo).ok());
    EXPECT_EQ(c.made_from_file, counted.cuts() == 0);
    host_.files.read_piece = 0;
    host_.files.read_on = nullptr;
    // A page made from its file is made from it again a minute later, and built pages from
    // then on too.
    host_.clock().AdvanceSeconds(60);
    const int statements = counted.cuts();
    ASSERT_TRUE(Handle(host_, 2, &memo).ok());
    EXPECT_EQ(statements, counted.cuts());
    const std::string page = Page("recent");

    host_.SetDb(db_.get());
    ASSERT_TRUE(Handle(host_, 2).ok());
    EXPECT_EQ(Page("recent"), page);
    EXPECT_EQ((std::vector<std::string>{"KXTSTrecent.htm"}), test_support::FileNames(work_));
    db_.reset();
    std::filesystem::remove(file);
  }
}

// A page that cannot be made from its file whole, because the disk fills, is built; when
// that fails too, the slot fails and the page on disk is the one before. The next cycle
// writes it whole.
TEST_F(PageMemoTest, APageTheDiskCannotTakeStaysAsItWas) {
  Open(Fixture());
  PageMemo memo;
  ASSERT_TRUE(Handle(host_, 2, &memo).ok());
  const std::string before = Page("recent");
  host_.clock().AdvanceSeconds(60);
  host_.files.fault = [](std::size_t written) {
    return written > 100 ? Status(ErrorCode::kIo, "No space left on device") : Status::Ok();
  };
  const Status full = Handle(host_, 2, &memo);
  EXPECT_NE(std::string::npos, full.message().find("No space left on device")) << full.message();
  EXPECT_EQ(before, Page("recent"));
  EXPECT_EQ((std::vector<std::string>{"KXTSTrecent.htm"}), test_support::FileNames(work_));

  host_.files.fault = nullptr;
  ASSERT_TRUE(Handle(host_, 2, &memo).ok());
  const std::string after = Page("recent");
  ASSERT_TRUE(Handle(host_, 2).ok());
  EXPECT_EQ(Page("recent"), after);
  EXPECT_NE(before, after);  // a minute later
}

}  // namespace
}  // namespace vantrel::site
