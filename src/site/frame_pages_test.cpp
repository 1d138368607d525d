/*
 * Checks the page builders by building files in a test folder and comparing their whole text, or
 * searching it for the lines that matter. A test fills in the form state or a small database,
 * calls a builder and reads the page back with Page or ReadFile. Whole pages are written here with
 * plain line ends and passed through Crlf, since the pages end their lines with CR and LF. Loops
 * that open a database release it at the end of each pass, before the next case opens its own.
 */
#include "site/frame_pages.h"

#include <gtest/gtest.h>

#include "support/expected_pages.h"
#include "support/recording_host.h"
#include "support/site_fixture.h"

namespace vantrel::site {
namespace {

using test_support::Crlf;
using test_support::DispatchFixture;
using test_support::kBodyPageHead;
using test_support::ReadFile;

class FramePagesTest : public test_support::SiteTest {};

TEST_F(FramePagesTest, FrameSetNamesTheThreeFramesUnderTheBarePrefix) {
  ASSERT_TRUE(BuildFrame(host_).ok());
  // The whole file is compared, so a changed line, blank line or line end fails the test. The
  // frame sources must match the names the other builders write: top, left and right.
  EXPECT_EQ(Crlf(R"page(<!DOCTYPE html PUBLIC "-//W3C//DTD HTML 4.01 Frameset//EN"
"http://www.w3.org/TR/html4/frameset.dtd">
<head>
<meta http-equiv="Content-Type" content="text/html;charset=utf-8" >
<meta name="GENERATOR" content="Korvex (Durnsey)">
<title>KXTST</title>
</head>

<frameset rows="64,*">
<frame name="banner" scrolling="no" noresize src="KXTSTtop.htm">
<frameset cols="150,*">
<frame name="contents" src="KXTSTleft.htm">
<frame name="main" src="KXTSTright.htm">
</frameset>
<noframes>
<body>
<p>You must use a browser capable of handling frames.</p>
</body>
</noframes>
</frameset>
</html>
)page"),
            ReadFile(dir_.path() / "KXTST.htm"));
}

// The prefix comes from the database's centre code: an "&" in it is written as "&amp;"
// wherever the prefix lands in a page, so titles show it and links still find the file.
TEST_F(FramePagesTest, ThePrefixIsEscapedWhereverItLandsInAPage) {
  Open(DispatchFixture{});
  // The prefix is part of the file names as well: there the ampersand stays raw, and only the page
  // text has it escaped.
  state().sPrefix = "KXA&B";
  ASSERT_TRUE(BuildFrame(host_).ok());
  ASSERT_TRUE(BuildLeft(host_).ok());
  const std::string frame = ReadFile(dir_.path() / "KXA&B.htm");
  const std::string left = ReadFile(dir_.path() / "KXA&Bleft.htm");
  for (const char* line : {"<title>KXA&amp;B</title>\r\n",
                           "<frame name=\"banner\" scrolling=\"no\" noresize src=\"KXA&amp;Btop.htm\">\r\n",
                           "<frame name=\"contents\" src=\"KXA&amp;Bleft.htm\">\r\n",
                           "<frame name=\"main\" src=\"KXA&amp;Bright.htm\">\r\n"})
    EXPECT_NE(std::string::npos, frame.find(line)) << line;
  // In the menu the prefix also stands in the background image of the body line, which
  // OpenBodyPage brings in, and in the local links; the first link stands for the rest.
  for (const char* line : {"<title>KXA&amp;B</title>\r\n",
                           "<body background=\"KXA&amp;Bback.gif\" bgcolor=\"#FFFFFF\" text=\"#000000\" "
                           "link=\"#3366FF\" vlink=\"#9900FF\" alink=\"#000066\">\r\n",
                           "<p><a href=\"KXA&amp;Brecent.htm\"\r\n"})
    EXPECT_NE(std::string::npos, left.find(line)) << line;
  // Searching both pages for the raw form catches a place that the lists above leave out. The
  // escaped text cannot match, as "amp;" stands between the ampersand and the B.
  EXPECT_EQ(std::string::npos, (frame + left).find("KXA&B")) << "the prefix written raw";
}

TEST_F(FramePagesTest, BannerShowsTheEscapedUnitName) {
  struct Case {
    const char* what;
    bool has_row;
    const char* unit;
    const char* shown;
  };
  // The last case has no parameter row and expects an empty name in the heading, not an error.
  const Case cases[] = {
      {"plain", true, "Ridge County Fire", "Ridge County Fire"},
      {"markup in the name", true, "Fire & <Rescue>", "Fire &amp; &lt;Rescue&gt;"},
      {"no UnitName row", false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DispatchFixture fixture;
    if (c.has_row) fixture.Param("UnitName", jet_writer::Null{}, std::string(c.unit));
    Open(fixture);
    ASSERT_TRUE(BuildTop(host_).ok());
    EXPECT_EQ(Crlf(std::string(kBodyPageHead) + "<center><h2>Korvex - " + c.shown +
                   "</h2></center>\n</body>\n</html>\n"),
              Page("top"));
    db_.reset();
  }
}

// The six entries that come before the map entry whatever VTMap says. The expected menu is the
// head, these links, one map entry and the foot, in that order, so a case needs to give only its
// map entry.
constexpr const char* kMenuLinks = R"page(<p><a href="KXTSTrecent.htm"
 target="main"
><font size = "1">Recent Incidents</font></a></p>
<p><a href="KXTSTopen.htm"
 target="main"
><font size = "1">Open Incidents</font></a></p>
<p><a href="KXTSTtypes.htm"
 target="main"
><font size = "1">Incidents By Type</font></a></p>
<p><a href="KXTSThistory.htm"
 target="main"
><font size = "1">Incidents By Month</font></a></p>
<p><a href="KXTSTytd.htm"
 target="main"
><font size = "1">Calendar Year Summary</font></a></p>
<p><a href="KXTSTresources.htm"
 target="main"
><font size = "1">Resource Status</font></a></p>
)page";

constexpr const char* kMenuFoot =
    R"page(<p align = "center"><font size="2">Call 555-0100 &amp; ask for &lt;dispatch&gt;</font></p>
<br><br><p align = "center"><font size="2">Vantrel 1.0.0<BR>Quenmoor Information Systems</font></p>
</body>
</html>
)page";

TEST_F(FramePagesTest, MenuPointsItsMapEntryByVTMap) {
  struct Case {
    const char* what;
    jet_writer::Value vtmap;  // Null{}: no VTMap row
    const char* map_server_base;
    const char* map_entry;
  };
  // The local entry takes three lines and the service entry two. With an empty base the query
  // starts at "Orbenna". In the last case the quote, space, ampersand and hash become %22, %20,
  // %26 and %23, while the equals sign, slashes and colon stay as they are, so the address neither
  // ends the attribute nor starts a new query value.
  const Case cases[] = {
      {"VTMap missing", jet_writer::Null{}, "https://feed.example.test/",
       "<p><a href=\"KXTSTmap.htm\"\n target=\"main\"\n><font size = \"1\">Incident "
       "Map</font></a></p>\n"},
      {"VTMap 0", 0.0, "https://feed.example.test/",
       "<p><a href=\"KXTSTmap.htm\"\n target=\"main\"\n><font size = \"1\">Incident "
       "Map</font></a></p>\n"},
      {"VTMap on before any map document", 1.0, "",
       "<p><a href=\"https://maps.example.test/maps?q=Orbenna/Korvex_TST.kml\" target=\"main\"\n"
       "><font size = \"1\">Incident Map</font></a></p>\n"},
      {"VTMap on", -1.0, "https://feed.example.test/",
       "<p><a href=\"https://maps.example.test/maps?q=https://feed.example.test/Orbenna/"
       "Korvex_TST.kml\" target=\"main\"\n><font size = \"1\">Incident Map</font></a></p>\n"},
      {"VTMap on, a feed address that would end the link or its query value", -1.0,
       "https://feed.example.test/x\" onclick=\"y&z=1#",
       "<p><a href=\"https://maps.example.test/maps?q=https://feed.example.test/"
       "x%22%20onclick=%22y%26z=1%23Orbenna/Korvex_TST.kml\" target=\"main\"\n><font size = "
       "\"1\">Incident Map</font></a></p>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DispatchFixture fixture;
    if (!std::holds_alternative<jet_writer::Null>(c.vtmap)) fixture.Param("VTMap", c.vtmap, jet_writer::Null{});
    Open(fixture);
    state().sWebNote = "Call 555-0100 & ask for <dispatch>";
    state().MapServerBase = c.map_server_base;
    ASSERT_TRUE(BuildLeft(host_).ok());
    EXPECT_EQ(Crlf(std::string(kBodyPageHead) + kMenuLinks + c.map_entry + kMenuFoot),
              Page("left"));
    db_.reset();
  }
}

// The paragraph is expected even when the note is empty, so its line does not vanish from the
// menu.
TEST_F(FramePagesTest, MenuWritesAnEmptyNoteLine) {
  Open(DispatchFixture{});
  ASSERT_TRUE(BuildLeft(host_).ok());
  EXPECT_NE(Page("left").find("\r\n<p align = \"center\"><font size=\"2\"></font></p>\r\n"),
            std::string::npos);
}

// The start page ends the body on the same line as the centre element, the placeholder on a line
// of its own; the two expected texts keep that difference.
TEST_F(FramePagesTest, StartPageAndMapPlaceholder) {
  ASSERT_TRUE(BuildRight(host_).ok());
  ASSERT_TRUE(BuildMap(host_).ok());
  EXPECT_EQ(Crlf(std::string(kBodyPageHead) +
                 "<center><h2>Please make selection from list to the left.</h2></center>\n"
                 "</center></body>\n</html>\n"),
            Page("right"));
  EXPECT_EQ(
      Crlf(std::string(kBodyPageHead) + "<center><h2>(Future)</h2></center>\n</body>\n</html>\n"),
      Page("map"));
}

TEST_F(FramePagesTest, MonthListRunsBackAcrossTheYear) {
  test_support::SetMonths(state(), 1, 2026);
  ASSERT_TRUE(BuildHistory(host_).ok());
  std::string links;
  const char* labels[] = {"January 2026",   "December 2025", "November 2025", "October 2025",
                          "September 2025", "August 2025",   "July 2025",     "June 2025",
                          "May 2025",       "April 2025",    "March 2025",    "February 2025"};
  // Year and month without padding: "20261" is January 2026, "202512" December 2025. Each name
  // pairs with the label at the same place above.
  const char* names[] = {"20261", "202512", "202511", "202510", "20259", "20258",
                         "20257", "20256",  "20255",  "20254",  "20253", "20252"};
  for (int i = 0; i < 12; ++i)
    links += std::string("<p><a href=\"KXTST") + names[i] + ".htm\"\n target=\"main\"\n" +
             "><font size = \"1\">" + labels[i] + "</font></a></p>\n";
  EXPECT_EQ(Crlf(std::string(kBodyPageHead) + links + "</body>\n</html>\n"), Page("history"));
  // The first two entries as they must read, spelled out.
  EXPECT_NE(Page("history").find("<p><a href=\"KXTST20261.htm\"\r\n target=\"main\"\r\n><font "
                                 "size = \"1\">January 2026</font></a></p>\r\n<p><a "
                                 "href=\"KXTST202512.htm\""),
            std::string::npos);
}

TEST_F(FramePagesTest, MonthListSpeaksTheWorkstationsLanguage) {
  // With March as the newest month, February is the second link, which puts the name with markup
  // right after the first entry. The page name 20262 is made of numbers and stays the same
  // whatever the language.
  test_support::SetMonths(state(), 3, 2026);
  // A locale's name is text like any other: one with markup in it stays text.
  host_.month_names = {"Januar", "Feb <i>&", "März",     "April",   "Mai",      "Juni",
                       "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
  ASSERT_TRUE(BuildHistory(host_).ok());
  EXPECT_NE(Page("history").find("\r\n><font size = \"1\">März 2026</font></a></p>\r\n"
                                 "<p><a href=\"KXTST20262.htm\"\r\n target=\"main\"\r\n"
                                 "><font size = \"1\">Feb &lt;i&gt;&amp; 2026</font></a></p>\r\n"),
            std::string::npos)
      << Page("history");
}

TEST_F(FramePagesTest, TypeListLinksEachTypeToItsOwnPage) {
  struct Case {
    const char* what;
    std::vector<std::int32_t> ids;
    std::vector<std::string> types;
    std::string links;
  };
  // In each case the first type gets no link. With the IDs 3, 7 and 12 the links go to inctype7
  // and inctype12: the positions in the list, 2 and 3, must not appear.
  const Case cases[] = {
      {"IDs without gaps",
       {1, 2, 3},
       {"Medical", "Wildland Fire", "Smoke & Odor"},
       "<p><a href=\"KXTSTinctype2.htm\"\n target=\"main\"\n><font size = \"1\">Wildland "
       "Fire</font></a></p>\n<p><a href=\"KXTSTinctype3.htm\"\n target=\"main\"\n><font size = "
       "\"1\">Smoke &amp; Odor</font></a></p>\n"},
      {"IDs with gaps",
       {3, 7, 12},
       {"Medical", "Vehicle Fire", "Hazmat"},
       "<p><a href=\"KXTSTinctype7.htm\"\n target=\"main\"\n><font size = \"1\">Vehicle "
       "Fire</font></a></p>\n<p><a href=\"KXTSTinctype12.htm\"\n target=\"main\"\n><font size = "
       "\"1\">Hazmat</font></a></p>\n"},
      {"one type", {4}, {"Medical"}, ""},
      {"no types", {}, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    state().iTypes = static_cast<std::int16_t>(c.ids.size());
    // Entry 0 is a filler, since BuildTypes numbers the types from 1; the loop then puts the first
    // ID at place 1. Three IDs give iTypes 3 and four elements in each array.
    state().sTypes = {""};
    state().lTypeIDs = {0};
    for (std::size_t i = 0; i < c.ids.size(); ++i) {
      state().sTypes.push_back(c.types[i]);
      state().lTypeIDs.push_back(c.ids[i]);
    }
    ASSERT_TRUE(BuildTypes(host_).ok());
    EXPECT_EQ(Crlf(std::string(kBodyPageHead) + c.links + "</body>\n</html>\n"), Page("types"));
  }
}

TEST_F(FramePagesTest, AFailedPageLeavesThePreviousOne) {
  ASSERT_TRUE(BuildMap(host_).ok());
  const std::string before = Page("map");
  // Points the builders to a folder that the test never creates, so that they fail, while the page
  // built before stays where Page finds it.
  state().sWorkDir = (dir_.path() / "gone").string() + "/";
  EXPECT_FALSE(BuildMap(host_).ok());
  EXPECT_FALSE(BuildFrame(host_).ok());
  EXPECT_EQ(before, Page("map"));
}

}  // namespace
}  // namespace vantrel::site
