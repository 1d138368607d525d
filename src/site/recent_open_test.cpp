/*
 * Runs RecentOpen42 on a small dispatch database and checks the grid it fills, the SELECT text
 * behind it and the pages SaveArray writes from that grid. Fixture() supplies the incidents and
 * their look-up rows. A test opens it, sets the columns in state().sFields and, where needed,
 * bShowLE, and then calls RecentOpen42 with mode 1 for recent or mode 2 for open incidents. Grid
 * rows and columns count from 1, so entry 0 of sFields is a placeholder.
 */
#include "site/recent_open.h"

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
using test_support::kNull;
using test_support::kTablePageHead;
using test_support::Long;
using test_support::ReadFile;
using test_support::Text;
using test_support::When;

// Incidents around the cut-off of 7 March 2026 (today - 4 days: after 3 March 00:00), with
// every kind of row that is left out of the tables or masked.
DispatchFixture Fixture() {
  DispatchFixture f;
  // Types 4 and 9 differ in letter case as well as in ID. The statement leaves out ID 9 when LE is
  // hidden, and the mask goes by the exact text "Law Enforcement", so type 4 stays listed and
  // readable either way.
  f.type.rows = {{Long(1), Text("Wildland Fire")},
                 {Long(2), Text("Medical & <Rescue>")},
                 {Long(4), Text("law enforcement")},
                 {Long(9), Text("Law Enforcement")}};
  auto incident = [&](int id, jet_writer::Value date, const char* name, int type, int status,
                      const char* location, jet_writer::Value actual, jet_writer::Value comment,
                      bool no_vell = false) {
    // The named string keeps the buffer behind c_str() alive during the Incident call. ID 101
    // gives "0101", shown on the page as KXA-0101.
    const std::string num = "0" + std::to_string(id);
    f.Incident({.id = id,
                .date = std::get<DateTime>(date),
                .num = num.c_str(),
                .name = name,
                .type = type,
                .status = status,
                .location = location,
                .actual = actual,
                .comment = comment,
                .no_vell = no_vell});
  };
  // An actual location of blanks counts as absent, so the page falls back to Mile 4 Hwy 12. The
  // markup in the comment checks that WebComment is escaped.
  incident(101, When(2026, 3, 7, 13, 59), "Ridge Fire", 1, 1, "Mile 4 Hwy 12", Text("   "),
           Text("Crews <script>alert(1)</script> & air"));
  incident(102, When(2026, 3, 3, 0, 1), "Chest pain", 2, 2, "Oak St", Text("12 Oak St"), kNull);
  // Exactly on the cut-off: the date comparison is a strict greater-than, so mode 1 leaves this
  // one out, and status 2 keeps it out of mode 2.
  incident(103, When(2026, 3, 3, 0, 0), "At midnight", 2, 2, "Pine St", kNull, kNull);
  // Too old for mode 1, but status 1 puts it in mode 2, which has no date limit.
  incident(104, When(2026, 3, 2, 23, 59), "Old Fire", 1, 1, "Hill 3", kNull, kNull);
  // Recent and in status 1, so the no_vell flag alone keeps it out of both modes.
  incident(105, When(2026, 3, 6, 8, 0), "Hidden", 1, 1, "Nowhere", kNull, kNull, true);
  incident(106, When(2026, 3, 5, 10, 0), "Cancelled", 1, -1, "Nowhere", kNull, kNull);
  incident(107, When(2026, 3, 5, 12, 0), "Suspect vehicle", 9, 1, "Main St", Text("Main & 3rd"),
           Text("Patrol on scene"));
  incident(108, When(2026, 3, 4, 9, 15), "Noise complaint", 4, 2, "Elm St", kNull, kNull);
  incident(109, When(2026, 3, 4, 16, 40), "Creek Fire", 1, 1, "Creek Rd", kNull, kNull);
  incident(110, When(2026, 3, 6, 7, 0), "Brush Fire", 1, 2, "Ridge Rd", Text(""), kNull);

  // The codes of 101 are stored in the reverse of the order the page expects, FS&1 before P4K2, so
  // reading them in stored order would fail.
  f.job_code.rows = {{Long(101), Long(2), Text("P4K2")},
                     {Long(101), Long(1), Text("FS&1")},
                     {Long(107), Long(1), Text("LE01")}};
  // The page names Jones for 101, which is neither the first row nor the latest time. His midnight
  // prints as a bare date, while 17:05:09 on 109 prints as 5:05:09 PM.
  f.ic.rows = {{Long(101), Text("Smith"), When(2026, 3, 7, 10, 30)},
               {Long(101), Text("Jones"), When(2026, 3, 7, 0, 0)},
               {Long(107), Text("Sgt Doe"), When(2026, 3, 5, 12, 5)},
               {Long(109), Text("Lee <B>"), DateTime{2026, 3, 4, 17, 5, 9}}};
  // A zero or null first figure gives way to the second: 101 shows 5 acres and 110 shows 1.5,
  // while 109 keeps its 12.5 although a second figure of 3 is there.
  f.fire.rows = {{Long(101), Text("F1"), 0.0, 5.0, Text("Grass")},
                 {Long(107), Text("F2"), 3.0, 1.0, Text("Brush")},
                 {Long(109), Text("F3"), 12.5, 3.0, Text("Timber")},
                 {Long(110), Text("F4"), kNull, 1.5, kNull}};
  // Added out of order; the page expects " A7 B3 E12", sorted and with a blank before each code.
  for (const char* code : {"E12", "B3", "A7"}) f.Resource(code, "", Long(101), 0, 0);
  f.Resource("P1", "", Long(107), 0, 0);
  f.Resource("H-1", "", Long(109), 0, 0);
  return f;
}

class RecentOpenTest : public test_support::SiteTest {
 protected:
  std::vector<std::string> Column(std::int16_t col) {
    std::vector<std::string> cells;
    for (std::int32_t r = 1; r <= state().lRows; ++r) cells.push_back(GridCell(state(), col, r));
    return cells;
  }
};

TEST_F(RecentOpenTest, ListsTheIncidentsOfEachModeNewestFirst) {
  Open(Fixture());
  struct Case {
    std::int16_t mode;
    bool show_le;
    std::vector<std::string> names;
  };
  // Showing LE adds incident 107 under a masked name. It comes third in mode 1 because 5 March
  // 12:00 lies between Brush Fire on 6 March and Creek Fire on 4 March.
  const Case kCases[] = {
      {1, false, {"Ridge Fire", "Brush Fire", "Creek Fire", "Noise complaint", "Chest pain"}},
      {1,
       true,
       {"Ridge Fire", "Brush Fire", "*******", "Creek Fire", "Noise complaint", "Chest pain"}},
      {2, false, {"Ridge Fire", "Creek Fire", "Old Fire"}},
      {2, true, {"Ridge Fire", "*******", "Creek Fire", "Old Fire"}},
  };
  state().sFields = {"", "Name"};
  for (const auto& c : kCases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + (c.show_le ? " LE shown" : ""));
    state().bShowLE = c.show_le;
    // The host's count runs on between calls, so it starts again here. Five listed incidents must
    // give 10 pumps, two per row.
    host_.pumps = 0;
    ASSERT_TRUE(RecentOpen42(host_, c.mode).ok());
    EXPECT_EQ(c.names, Column(1));
    EXPECT_EQ(static_cast<int>(2 * c.names.size()), host_.pumps);
  }
}

TEST_F(RecentOpenTest, TheCutOffIsMidnightFourDaysBack) {
  // The time of day is dropped before the four days come off, so 7 March 23:59:59 still gives
  // #03/03/2026#. With LE hidden, the type condition is part of the statement itself.
  EXPECT_EQ(
      "SELECT IncidentID, IncidentDate, AgencyCode, IncidentNum, IncidentName, "
      "IncidentType.Describe,  Location, WebComment, ActualLocation  FROM Incident, "
      "IncidentType  WHERE Incident.IncidentTypeID = IncidentType.IncidentTypeID AND (Not "
      "NoVellComm)  AND IncidentDate > #03/03/2026#  AND IncidentStatusID > -1  AND "
      "Incident.IncidentTypeID <> 9  ORDER BY IncidentDate DESC ",
      RecentOpenStatement(1, DateTime{2026, 3, 7, 23, 59, 59}, false));
  EXPECT_EQ(
      "SELECT IncidentID, IncidentDate, AgencyCode, IncidentNum, IncidentName, "
      "IncidentType.Describe,  Location, WebComment, ActualLocation  FROM Incident, "
      "IncidentType  WHERE Incident.IncidentTypeID = IncidentType.IncidentTypeID AND (Not "
      "NoVellComm)  AND IncidentStatusID = 1  AND IncidentStatusID > -1  ORDER BY "
      "IncidentDate DESC ",
      RecentOpenStatement(2, DateTime{2026, 3, 7, 0, 0, 0}, true));
  // Across a month and a year end.
  EXPECT_NE(std::string::npos,
            RecentOpenStatement(1, DateTime{2026, 1, 2, 8, 0, 0}, true).find("> #12/29/2025# "));
}

TEST_F(RecentOpenTest, RecentPageWithEveryKnownColumnAndAnUnknownOne) {
  Open(Fixture());
  // Date/Time is headed Date and Inc#/Fiscal is headed Inc #. Wind <kt> matches no known column:
  // its heading is kept in escaped form, and its cells stay empty until SaveArray turns them into
  // ".".
  state().sFields = {"",           "Date/Time", "Inc#/Fiscal", "Name",      "Type", "Location",
                     "WebComment", "Acres",     "Fuels",       "Resources", "IC",   "Wind <kt>"};
  state().bShowLE = true;
  ASSERT_TRUE(RecentOpen42(host_, 1).ok());
  ASSERT_TRUE(SaveArray(host_, "recent", "Recent Incidents").ok());
  const std::string cell = R"(<TD align="CENTER" bgcolor="#FFFFCC"><font size="2">)";
  auto row = [&](std::vector<std::string> cells) {
    std::string out = "<TR>\n";
    for (const auto& c : cells) out += cell + c + "</font></TD>\n";
    return out + "</TR>\n";
  };
  std::string want = std::string(kTablePageHead) +
                     R"page(<TD align=center bgColor="#FFFFCC" colspan="11">
<p align="center">Recent Incidents   (Prepared 03/07/2026 14:05)</TD>
</TR>
<TR>
<TD align=center bgColor="#eeeeee">Date</TD>
<TD align=center bgColor="#eeeeee">Inc #</TD>
<TD align=center bgColor="#eeeeee">Name</TD>
<TD align=center bgColor="#eeeeee">Type</TD>
<TD align=center bgColor="#eeeeee">Location</TD>
<TD align=center bgColor="#eeeeee">WebComment</TD>
<TD align=center bgColor="#eeeeee">Acres</TD>
<TD align=center bgColor="#eeeeee">Fuels</TD>
<TD align=center bgColor="#eeeeee">Resources</TD>
<TD align=center bgColor="#eeeeee">IC</TD>
<TD align=center bgColor="#eeeeee">Wind &lt;kt&gt;</TD>
</TR>
)page";
  want += row({"03/07/2026 13:59", "KXA-0101<br>FS&amp;1<br>P4K2", "Ridge Fire", "Wildland Fire",
               "Mile 4 Hwy 12", "Crews &lt;script&gt;alert(1)&lt;/script&gt; &amp; air", "5",
               "Grass", " A7 B3 E12", "Jones Effective 3/7/2026", "."});
  want += row({"03/06/2026 07:00", "KXA-0110", "Brush Fire", "Wildland Fire", "Ridge Rd", ".",
               "1.5", ".", ".", ".", "."});
  // The mask covers name, location, acres, fuels, resources and IC; number, job code, type and web
  // comment stay readable.
  want += row({"03/05/2026 12:00", "KXA-0107<br>LE01", "*******", "Law Enforcement", "*******",
               "Patrol on scene", "*******", "*******", "*******", "*******", "."});
  want += row({"03/04/2026 16:40", "KXA-0109", "Creek Fire", "Wildland Fire", "Creek Rd", ".",
               "12.5", "Timber", " H-1", "Lee &lt;B&gt; Effective 3/4/2026 5:05:09 PM", "."});
  want += row({"03/04/2026 09:15", "KXA-0108", "Noise complaint", "law enforcement", "Elm St", ".",
               ".", ".", ".", ".", "."});
  want += row({"03/03/2026 00:01", "KXA-0102", "Chest pain", "Medical &amp; &lt;Rescue&gt;",
               "12 Oak St", ".", ".", ".", ".", ".", "."});
  want += "</TABLE>\n</BODY>\n</HTML>\n";
  EXPECT_EQ(Crlf(want), ReadFile(dir_.path() / "KXTSTrecent.htm"));
}

TEST_F(RecentOpenTest, OpenPage) {
  Open(Fixture());
  state().sFields = {"", "Inc #", "Date", "Location"};
  ASSERT_TRUE(RecentOpen42(host_, 2).ok());
  ASSERT_TRUE(SaveArray(host_, "open", "Open Incidents").ok());
  EXPECT_EQ(
      Crlf(std::string(kTablePageHead) + R"page(<TD align=center bgColor="#FFFFCC" colspan="3">
<p align="center">Open Incidents   (Prepared 03/07/2026 14:05)</TD>
</TR>
<TR>
<TD align=center bgColor="#eeeeee">Inc #</TD>
<TD align=center bgColor="#eeeeee">Date</TD>
<TD align=center bgColor="#eeeeee">Location</TD>
</TR>
<TR>
<TD align="CENTER" bgcolor="#FFFFCC"><font size="2">KXA-0101<br>FS&amp;1<br>P4K2</font></TD>
<TD align="CENTER" bgcolor="#FFFFCC"><font size="2">03/07/2026 13:59</font></TD>
<TD align="CENTER" bgcolor="#FFFFCC"><font size="2">Mile 4 Hwy 12</font></TD>
</TR>
<TR>
<TD align="CENTER" bgcolor="#FFFFCC"><font size="2">KXA-0109</font></TD>
<TD align="CENTER" bgcolor="#FFFFCC"><font size="2">03/04/2026 16:40</font></TD>
<TD align="CENTER" bgcolor="#FFFFCC"><font size="2">Creek Rd</font></TD>
</TR>
<TR>
<TD align="CENTER" bgcolor="#FFFFCC"><font size="2">KXA-0104</font></TD>
<TD align="CENTER" bgcolor="#FFFFCC"><font size="2">03/02/2026 23:59</font></TD>
<TD align="CENTER" bgcolor="#FFFFCC"><font size="2">Hill 3</font></TD>
</TR>
</TABLE>
</BODY>
</HTML>
)page"),
      ReadFile(dir_.path() / "KXTSTopen.htm"));
}

TEST_F(RecentOpenTest, NoConfiguredColumnsStillGivesOneRowPerIncident) {
  Open(Fixture());
  // With the placeholder alone iCols is 0, yet the incidents are still counted, so the number of
  // rows must not depend on there being a column to fill.
  state().sFields = {""};
  ASSERT_TRUE(RecentOpen42(host_, 1).ok());
  EXPECT_EQ(0, state().iCols);
  EXPECT_EQ(5, state().lRows);
}

// The grid counts its columns in 16 bits: a VTFields table longer than that shows the first
// 32767 fields, and the column loops end there instead of counting round.
TEST_F(RecentOpenTest, MoreFieldsThanTheGridHoldsShowTheFirst32767) {
  Open(Fixture());
  // Entry 0 is the placeholder, which leaves 32768 named fields, one more than a signed 16-bit
  // column number can hold.
  state().sFields.assign(32769, "Name");
  state().sFields[0].clear();
  ASSERT_TRUE(RecentOpen42(host_, 1).ok());
  EXPECT_EQ(32767, state().iCols);
  EXPECT_EQ(5, state().lRows);
  EXPECT_EQ("Ridge Fire", GridCell(state(), 32767, 1));
  EXPECT_EQ("Chest pain", GridCell(state(), 32767, 5));
  ASSERT_TRUE(SaveArray(host_, "recent", "Recent Incidents").ok());
  const std::string page = ReadFile(dir_.path() / "KXTSTrecent.htm");
  // Row 1 repeats Ridge Fire in each column, so the hits count the cells written for that row. The
  // headings read Name and cannot match.
  std::size_t cells = 0;
  for (std::size_t at = page.find("<font size=\"2\">Ridge Fire<"); at != std::string::npos;
       at = page.find("<font size=\"2\">Ridge Fire<", at + 1))
    ++cells;
  EXPECT_EQ(32767u, cells);
  // The three closing lines take 10 + 9 + 9 = 28 bytes with their CR LF, so a match shows that the
  // page was written to its end.
  EXPECT_EQ("</TABLE>\r\n</BODY>\r\n</HTML>\r\n", page.substr(page.size() - 28));
}

// A file may declare IncidentID as text; an ID that is not a whole number is never pasted
// into the look-ups of its cells, which then find nothing.
TEST_F(RecentOpenTest, AnIncidentIdThatIsNotANumberLooksUpNothing) {
  DispatchFixture fixture = Fixture();
  fixture.incident.columns[0] = {"IncidentID", jet_writer::ColumnType::kText, 255};
  for (auto& row : fixture.incident.rows)
    row[0] = std::to_string(std::get<std::int64_t>(row[0]));
  // "110" is the one value that should match the fire info row. "0 OR 1=1" would match every row
  // if it became part of a condition, and "11 0" would match if its blank were dropped.
  const struct {
    const char* id;
    const char* number;
  } kCases[] = {{"0 OR 1=1", "KXA-0110"}, {"110", "KXA-0110"}, {"-110", "KXA-0110"},
                {"11 0", "KXA-0110"},     {"", "KXA-0110"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string("IncidentID \"") + c.id + "\"");
    fixture.incident.rows[9][0] = std::string(c.id);  // Brush Fire, with fire info F4
    Open(fixture);
    state().sFields = {"", "Name", "Inc #", "Acres", "Fuels", "Resources", "IC"};
    ASSERT_TRUE(RecentOpen42(host_, 1).ok());
    ASSERT_EQ(5, state().lRows);
    EXPECT_EQ("Brush Fire", GridCell(state(), 1, 2));
    // Acres is the cell that tells the cases apart. Incident 110 has no job code, resource or IC
    // row and its fuels are null, so its other cells look the same with or without a match.
    const bool found = std::string(c.id) == "110";
    EXPECT_EQ(c.number, GridCell(state(), 2, 2));
    EXPECT_EQ(found ? "1.5" : "", GridCell(state(), 3, 2));
    EXPECT_EQ("", GridCell(state(), 4, 2));
    EXPECT_EQ("", GridCell(state(), 5, 2));
    EXPECT_EQ("", GridCell(state(), 6, 2));
    // The other incidents keep their look-ups.
    EXPECT_EQ("KXA-0101<br>FS&amp;1<br>P4K2", GridCell(state(), 2, 1));
    EXPECT_EQ(" A7 B3 E12", GridCell(state(), 5, 1));
  }
}

TEST_F(RecentOpenTest, AFailingQueryEndsTheTableWithTheRowsSoFar) {
  DispatchFixture fixture = Fixture();
  // Without FireInfo the Acres look-up fails on the first incident. Name stands earlier in
  // sFields, so it is already in the grid, and lRows stops at 1 instead of reaching 5.
  fixture.omit = {"FireInfo"};
  Open(fixture);
  state().sFields = {"", "Name", "Acres"};
  Status status = RecentOpen42(host_, 1);
  EXPECT_FALSE(status.ok());
  EXPECT_NE(std::string::npos, status.message().find("FireInfo")) << status.message();
  EXPECT_EQ(1, state().lRows);
  EXPECT_EQ("Ridge Fire", GridCell(state(), 1, 1));
}

}  // namespace
}  // namespace vantrel::site
