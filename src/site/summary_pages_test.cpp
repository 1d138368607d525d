/*
 * Runs the month and year builders on a small dispatch database and compares the grid, or the page
 * file written from it, with the expected text. The constructor opens the database and sets the
 * month entries in the host's state; a test then picks a month by its entry number and reads the
 * rows back from that same state. Several incidents sit right at the edge of a month or year, so a
 * bound that is slightly off shows up as a wrong list of names.
 */
#include "site/summary_pages.h"

#include <gtest/gtest.h>

#include "site/save_array.h"
#include "site/table_grid.h"
#include "support/expected_pages.h"
#include "support/recording_host.h"
#include "support/site_fixture.h"

namespace vantrel::site {
namespace {

using test_support::Crlf;
using test_support::DispatchFixture;
using test_support::ReadFile;
using test_support::TablePageText;

const std::vector<std::string> kMonthHead = {"Date", "Inc #",    "Name",
                                             "Type", "Location", "Comment"};

// In March 2026, 301 and 302 lie at the two ends, while 303 is the first instant of April and 304
// the last minute of February. 309 and 310 also fall in March but must never appear: no_vell and
// the status -1 shut them out.
DispatchFixture Fixture() {
  DispatchFixture f;
  f.Type(1, "Medical");
  f.Type(3, "Brush & Grass");
  f.Type(9, "Law Enforcement");
  f.Incident(
      {.id = 301, .date = {2026, 3, 1, 0, 0, 30}, .name = "First minute", .location = "Oak St"});
  // The actual location holds only blanks, so Elm St must be shown; the angle brackets in the name
  // must come out escaped.
  f.Incident({.id = 302,
              .date = {2026, 3, 31, 23, 59, 0},
              .name = "Last <minute>",
              .type = 3,
              .location = "Elm St",
              .actual = std::string("  "),
              .comment = std::string("Out")});
  f.Incident({.id = 303, .date = {2026, 4, 1, 0, 0, 0}, .name = "April"});
  f.Incident({.id = 304, .date = {2026, 2, 28, 23, 59, 0}, .name = "February"});
  // One minute before 2026: part of the December table, but not of the 2026 count.
  f.Incident({.id = 305,
              .date = {2025, 12, 31, 23, 59, 0},
              .name = "Suspect",
              .type = 9,
              .location = "Main St",
              .comment = std::string("Patrol")});
  f.Incident({.id = 306, .date = {2026, 1, 1, 0, 0, 0}, .name = "New Year"});
  f.Incident(
      {.id = 307, .date = {2025, 12, 1, 0, 0, 0}, .name = "December first", .location = "Pine St"});
  f.Incident({.id = 308, .date = {2025, 11, 30, 23, 0, 0}, .name = "November"});
  f.Incident({.id = 309, .date = {2026, 3, 10, 8, 0, 0}, .name = "Hidden", .no_vell = true});
  f.Incident({.id = 310, .date = {2026, 3, 11, 8, 0, 0}, .name = "Cancelled", .status = -1});
  f.Incident({.id = 311, .date = {2026, 2, 10, 8, 0, 0}, .name = "Traffic stop", .type = 9});
  // Sequence 2 is stored before 1, so A1 above B2 on the page proves that the codes are sorted.
  f.job_code.rows = {{std::int64_t{302}, std::int64_t{2}, std::string("B2")},
                     {std::int64_t{302}, std::int64_t{1}, std::string("A1")}};
  return f;
}

class SummaryPagesTest : public test_support::SiteTest {
 protected:
  SummaryPagesTest() {
    Open(Fixture());
    // Entry 1 is March 2026 and each later entry lies one month further back: entry 4 is December
    // 2025, entry 12 April 2025.
    test_support::SetMonths(host_.State(), 3, 2026);
  }
  // Column 3 is the name. This works while no row has been spilled, because GridCell throws for a
  // spilled row.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (std::int32_t r = 1; r <= state().lRows; ++r) names.push_back(GridCell(state(), 3, r));
    return names;
  }
};

TEST_F(SummaryPagesTest, MonthPageHoldsTheWholeMonthNewestFirst) {
  ASSERT_TRUE(BuildMonth(host_, 1).ok());
  ASSERT_TRUE(SaveArray(host_, "20263", "3/2026").ok());
  EXPECT_EQ(Crlf(TablePageText(
                "3/2026", kMonthHead,
                {{"03/31/2026 23:59", "KXA-26-302<br>A1<br>B2", "Last &lt;minute&gt;",
                  "Brush &amp; Grass", "Elm St", "Out"},
                 {"03/01/2026 00:00", "KXA-26-301", "First minute", "Medical", "Oak St", "."}})),
            ReadFile(dir_.path() / "KXTST20263.htm"));
}

// All cases fill the same grid one after the other, so a row left over from the case before would
// fail the comparison.
TEST_F(SummaryPagesTest, MonthBoundsAndTheLawEnforcementType) {
  struct Case {
    const char* what;
    std::int16_t entry;
    bool show_le;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"February", 2, false, {"February"}},
      {"February with type 9", 2, true, {"February", "*******"}},
      {"January starts at midnight", 3, false, {"New Year"}},
      {"December ends at the new year", 4, false, {"December first"}},
      {"December with type 9", 4, true, {"*******", "December first"}},
      {"November", 5, false, {"November"}},
      {"a month without incidents", 12, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    state().bShowLE = c.show_le;
    ASSERT_TRUE(BuildMonth(host_, c.entry).ok());
    // Checked for the empty month too: a table without rows keeps its six columns.
    EXPECT_EQ(6, state().iCols);
    EXPECT_EQ(c.names, Names());
  }
  // The masked row keeps its date, number, type and comment.
  state().bShowLE = true;
  ASSERT_TRUE(BuildMonth(host_, 4).ok());
  std::vector<std::string> row;
  for (std::int16_t col = 1; col <= 6; ++col) row.push_back(GridCell(state(), col, 1));
  EXPECT_EQ((std::vector<std::string>{"12/31/2025 23:59", "KXA-26-305", "*******",
                                      "Law Enforcement", "*******", "Patrol"}),
            row);
}

// December is the case where the upper bound has to move into the next year.
TEST_F(SummaryPagesTest, MonthStatementBounds) {
  EXPECT_NE(MonthStatement(3, 2026, true)
                .find(" AND IncidentDate >= #3/1/2026#  AND IncidentDate < #4/1/2026# "),
            std::string::npos);
  EXPECT_NE(MonthStatement(12, 2025, true)
                .find(" AND IncidentDate >= #12/1/2025#  AND IncidentDate < #1/1/2026# "),
            std::string::npos);
}

// 309 and 310 are left out by their flags, and 305, 307 and 308 by their year. The types are
// expected in order of description, although the fixture stores Medical first.
TEST_F(SummaryPagesTest, YearSummaryCountsEveryTypeOfTheCurrentYear) {
  ASSERT_TRUE(BuildYTD(host_).ok());
  ASSERT_TRUE(SaveArray(host_, "ytd", "Calendar 2026").ok());
  // 2026: 301, 303, 304, 306 Medical; 302 Brush; 311 type 9 (counted whatever bShowLE).
  EXPECT_EQ(Crlf(TablePageText("Calendar 2026", {"Incident Type", "# of Incidents"},
                               {{"Brush &amp; Grass", "1"},
                                {"Law Enforcement", "1"},
                                {"Medical", "4"},
                                {"Total Incidents", "6"}})),
            ReadFile(dir_.path() / "KXTSTytd.htm"));
}

// A cycle that started on New Year's Eve and reaches the summary after midnight counts the
// year its title names, the one of the month tables.
TEST_F(SummaryPagesTest, YearSummaryCountsTheYearOfTheMonthTables) {
  test_support::SetMonths(host_.State(), 12, 2026);
  // The clock is already in 2027, a year without incidents, so a count by the clock would give 0
  // instead of 6.
  host_.clock().Set(DateTime{2027, 1, 1, 0, 0, 5});
  ASSERT_TRUE(BuildYTD(host_).ok());
  ASSERT_EQ(4, state().lRows);
  EXPECT_EQ("Total Incidents", GridCell(state(), 1, 4));
  EXPECT_EQ("6", GridCell(state(), 2, 4));
}

// A type without incidents gets no row, so the total is row 1, and it reads 0 rather than blank.
TEST_F(SummaryPagesTest, YearWithoutIncidentsHasOnlyTheTotal) {
  test_support::SetMonths(host_.State(), 5, 2027);
  ASSERT_TRUE(BuildYTD(host_).ok());
  ASSERT_EQ(1, state().lRows);
  EXPECT_EQ("Total Incidents", GridCell(state(), 1, 1));
  EXPECT_EQ("0", GridCell(state(), 2, 1));
}

TEST_F(SummaryPagesTest, MissingTableIsAnError) {
  DispatchFixture broken = Fixture();
  broken.omit = {"IncidentJobCode"};
  db_ = broken.Open(dir_.path() / "Broken.mdb");
  // The host works through a plain pointer, so it has to be given the new database before the next
  // query.
  host_.SetDb(db_.get());
  EXPECT_FALSE(BuildMonth(host_, 1).ok());
}

}  // namespace
}  // namespace vantrel::site
