/*
 * Builds the type pages from one fixture database and compares the files, and the log of sends
 * kept by the recording host, with the expected text. The incidents are chosen to show the date
 * limit, the acres and fire number cells, escaping, filtering and masking. The fire page is
 * spelled out in full; other pages are put together by TablePageText from a title, headers and
 * rows.
 */
#include "site/type_pages.h"

#include <gtest/gtest.h>

#include "support/expected_pages.h"
#include "support/recording_host.h"
#include "support/site_fixture.h"

namespace vantrel::site {
namespace {

using test_support::Crlf;
using test_support::DispatchFixture;
using test_support::TablePageText;

// Today is 7 March 2026: the pages hold incidents dated after 3 February 2026 00:00.
DispatchFixture Fixture() {
  DispatchFixture f;
  // Stored out of ID order: the pages follow the table's order.
  f.Type(2, "Wildland Fire");
  // The description appears both as the page title and in the Type column, and its markup
  // characters must be escaped in both places.
  f.Type(1, "Medical & <Rescue>");
  // No incident has this type, so it shows that an empty page is still written and sent.
  f.Type(12, "Smoke Check");
  f.Type(9, "Law Enforcement");
  // The actual location is only blanks, so the page must fall back to Hwy 12.
  f.Incident({.id = 201,
              .date = {2026, 3, 6, 10, 0, 0},
              .name = "Ridge Fire",
              .type = 2,
              .location = "Hwy 12",
              .actual = std::string("   "),
              .comment = std::string("Crews & air")});
  // Dated exactly at the limit, so it must be missing from the fire page, while 203, one minute
  // later, is that page's last row.
  f.Incident({.id = 202, .date = {2026, 2, 3, 0, 0, 0}, .name = "At the cut-off", .type = 2});
  f.Incident({.id = 203,
              .date = {2026, 2, 3, 0, 1, 0},
              .name = "Creek Fire",
              .type = 2,
              .location = "Creek Rd"});
  // Has a FireInfo row with a fire number but 0 acres: the acres cell shows a dot and the number
  // still appears.
  f.Incident({.id = 204,
              .date = {2026, 3, 1, 8, 0, 0},
              .name = "Out Fire",
              .type = 2,
              .location = "Hill 3"});
  // Has no FireInfo row at all, so both fire cells stay at the dot.
  f.Incident({.id = 205,
              .date = {2026, 2, 20, 12, 0, 0},
              .name = "No Info",
              .type = 2,
              .location = "Pass"});
  // Both locations are filled in, and the actual one, 12 Oak St, must win.
  f.Incident({.id = 206,
              .date = {2026, 3, 5, 9, 30, 0},
              .name = "Chest <pain>",
              .type = 1,
              .location = "Oak St",
              .actual = std::string("12 Oak St")});
  // 207 and 208 have the right type and a recent date, so only the no_vell flag and the status -1
  // can keep them off the page.
  f.Incident(
      {.id = 207, .date = {2026, 3, 5, 9, 0, 0}, .name = "Hidden", .type = 1, .no_vell = true});
  f.Incident(
      {.id = 208, .date = {2026, 3, 5, 8, 0, 0}, .name = "Cancelled", .type = 1, .status = -1});
  // Left out while bShowLE is off. When it is on, name and location are masked but the comment
  // stays readable.
  f.Incident({.id = 209,
              .date = {2026, 3, 4, 16, 0, 0},
              .name = "Suspect",
              .type = 9,
              .location = "Main St",
              .comment = std::string("On scene")});
  // Stored with sequence 2 first; the page must list FS&1 before P4K2, with the ampersand escaped.
  f.job_code.rows = {{std::int64_t{201}, std::int64_t{2}, std::string("P4K2")},
                     {std::int64_t{201}, std::int64_t{1}, std::string("FS&1")}};
  // The third value is the acres. The empty fire number of 203 must give a dot, not an empty cell,
  // and the 1.0 and 2.0 that follow the acres must not show up on the page.
  f.fire.rows = {{std::int64_t{201}, std::string("F-12"), 12.345, 1.0, std::string("Grass")},
                 {std::int64_t{203}, std::string(""), 40.0, jet_writer::Null{}, jet_writer::Null{}},
                 {std::int64_t{204}, std::string("F-9"), 0.0, 2.0, jet_writer::Null{}}};
  return f;
}

class TypePagesTest : public test_support::SiteTest {
 protected:
  // GoogleTest constructs this class anew for each test, so a bShowLE set in one test does not
  // carry over to the next.
  TypePagesTest() { Open(Fixture()); }
};

// Newest first the rows are 201, 204, 205 and 203. Between them they cover rounded acres, zero
// acres, no fire data and an empty fire number.
TEST_F(TypePagesTest, FireTypeHasAcresAndFireNumbers) {
  ASSERT_TRUE(BuildHandleSendTypes(host_).ok());
  // Written out in full so that the head, the title row with its span of seven columns and the
  // closing tags are checked as well as the cells. The prepared time is the host's clock time, so
  // another fixture time changes this text.
  EXPECT_EQ(Crlf(R"page(<!DOCTYPE html PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN"
"http://www.w3.org/TR/html4/loose.dtd">
<head>
<meta http-equiv="Content-Type" content="text/html;charset=utf-8" >
<meta name="GENERATOR" content="Korvex (Durnsey)">
<title>KXTST</title>
</head>

<body background="KXTSTback.gif" bgcolor="#FFFFFF" text="#000000" link="#3366FF" vlink="#9900FF" alink="#000066">
<TABLE border=4 cellPadding=0 cellSpacing=1 width="805">
<TR>
<TD align=center bgColor="#FFFFCC" colspan="7">
<p align="center">Wildland Fire   (Prepared 03/07/2026 14:05)</TD>
</TR>
<TR>
<TD align=center bgColor="#eeeeee">Date</TD>
<TD align=center bgColor="#eeeeee">Inc #</TD>
<TD align=center bgColor="#eeeeee">Name</TD>
<TD align=center bgColor="#eeeeee">Acres</TD>
<TD align=center bgColor="#eeeeee">Location</TD>
<TD align=center bgColor="#eeeeee">Comment</TD>
<TD align=center bgColor="#eeeeee">Fire #</TD>
</TR>
<TR>
<TD align="CENTER" bgcolor="#FFFFCC"><font size="2">03/06/2026 10:00</font></TD>
<TD align="CENTER" bgcolor="#FFFFCC"><font size="2">KXA-26-201<br>FS&amp;1<br>P4K2</font></TD>
<TD align="CENTER" bgcolor="#FFFFCC"><font size="2">Ridge Fire</font></TD>
<TD align="CENTER" bgcolor="#FFFFCC"><font size="2">12.35</font></TD>
<TD align="CENTER" bgcolor="#FFFFCC"><font size="2">Hwy 12</font></TD>
<TD align="CENTER" bgcolor="#FFFFCC"><font size="2">Crews &amp; air</font></TD>
<TD align="CENTER" bgcolor="#FFFFCC"><font size="2">F-12</font></TD>
</TR>
<TR>
<TD align="CENTER" bgcolor="#FFFFCC"><font size="2">03/01/2026 08:00</font></TD>
<TD align="CENTER" bgcolor="#FFFFCC"><font size="2">KXA-26-204</font></TD>
<TD align="CENTER" bgcolor="#FFFFCC"><font size="2">Out Fire</font></TD>
<TD align="CENTER" bgcolor="#FFFFCC"><font size="2">.</font></TD>
<TD align="CENTER" bgcolor="#FFFFCC"><font size="2">Hill 3</font></TD>
<TD align="CENTER" bgcolor="#FFFFCC"><font size="2">.</font></TD>
<TD align="CENTER" bgcolor="#FFFFCC"><font size="2">F-9</font></TD>
</TR>
<TR>
<TD align="CENTER" bgcolor="#FFFFCC"><font size="2">02/20/2026 12:00</font></TD>
<TD align="CENTER" bgcolor="#FFFFCC"><font size="2">KXA-26-205</font></TD>
<TD align="CENTER" bgcolor="#FFFFCC"><font size="2">No Info</font></TD>
<TD align="CENTER" bgcolor="#FFFFCC"><font size="2">.</font></TD>
<TD align="CENTER" bgcolor="#FFFFCC"><font size="2">Pass</font></TD>
<TD align="CENTER" bgcolor="#FFFFCC"><font size="2">.</font></TD>
<TD align="CENTER" bgcolor="#FFFFCC"><font size="2">.</font></TD>
</TR>
<TR>
<TD align="CENTER" bgcolor="#FFFFCC"><font size="2">02/03/2026 00:01</font></TD>
<TD align="CENTER" bgcolor="#FFFFCC"><font size="2">KXA-26-203</font></TD>
<TD align="CENTER" bgcolor="#FFFFCC"><font size="2">Creek Fire</font></TD>
<TD align="CENTER" bgcolor="#FFFFCC"><font size="2">40</font></TD>
<TD align="CENTER" bgcolor="#FFFFCC"><font size="2">Creek Rd</font></TD>
<TD align="CENTER" bgcolor="#FFFFCC"><font size="2">.</font></TD>
<TD align="CENTER" bgcolor="#FFFFCC"><font size="2">.</font></TD>
</TR>
</TABLE>
</BODY>
</HTML>
)page"),
            Page("inctype2"));
}

// Of the three incidents of type 1 only 206 is left, since the other two are filtered out.
TEST_F(TypePagesTest, GeneralTypeEscapesItsTitleAndPrefersTheActualLocation) {
  ASSERT_TRUE(BuildHandleSendTypes(host_).ok());
  EXPECT_EQ(Crlf(TablePageText("Medical &amp; &lt;Rescue&gt;",
                               {"Date", "Inc #", "Name", "Type", "Location", "Comment"},
                               {{"03/05/2026 09:30", "KXA-26-206", "Chest &lt;pain&gt;",
                                 "Medical &amp; &lt;Rescue&gt;", "12 Oak St", "."}})),
            Page("inctype1"));
}

TEST_F(TypePagesTest, EveryTypeIsWrittenAndSentInTableOrder) {
  ASSERT_TRUE(BuildHandleSendTypes(host_).ok());
  // This is the order of the Type calls in the fixture; a sorted query would send 1, 2, 9 and 12
  // instead.
  EXPECT_EQ((std::vector<std::string>{"send inctype2", "send inctype1", "send inctype12",
                                      "send inctype9"}),
            host_.log);
  // Each page was complete when it was sent.
  ASSERT_EQ(4u, host_.sent_contents.size());
  // The left side is the file as it is now, the right side what was recorded at the send, so a
  // page sent half written would differ.
  EXPECT_EQ(Page("inctype2"), host_.sent_contents[0]);
  // A type without incidents, and type 9 with bShowLE off, still get their (empty) pages.
  for (const auto& [name, title] :
       {std::pair{"inctype12", "Smoke Check"}, std::pair{"inctype9", "Law Enforcement"}}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(
        Crlf(TablePageText(title, {"Date", "Inc #", "Name", "Type", "Location", "Comment"}, {})),
        Page(name));
  }
}

TEST_F(TypePagesTest, LawEnforcementRowsAreMaskedWhenShown) {
  // Must be set before the build, because the statement for each type reads it.
  host_.State().bShowLE = true;
  ASSERT_TRUE(BuildHandleSendTypes(host_).ok());
  EXPECT_EQ(Crlf(TablePageText("Law Enforcement",
                               {"Date", "Inc #", "Name", "Type", "Location", "Comment"},
                               {{"03/04/2026 16:00", "KXA-26-209", "*******", "Law Enforcement",
                                 "*******", "On scene"}})),
            Page("inctype9"));
}

TEST_F(TypePagesTest, AFailedUploadEndsTheRun) {
  // The second send reports the stop. It is still logged, because the page was finished and handed
  // over, but no later type may follow.
  host_.send_results = {Status::Ok(), Status(ErrorCode::kStopped, "stop requested")};
  EXPECT_EQ(ErrorCode::kStopped, BuildHandleSendTypes(host_).code());
  EXPECT_EQ((std::vector<std::string>{"send inctype2", "send inctype1"}), host_.log);
  // Type 12 would have been next. Its missing file shows that the run ended before that page was
  // written, not merely before it was sent.
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "KXTSTinctype12.htm"));
}

}  // namespace
}  // namespace vantrel::site
