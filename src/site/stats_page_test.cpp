/*
 * Runs BuildStats against real database files and compares the page it leaves in the working
 * folder. Fixture supplies the parameters and log rows, SetLocalModified gives the executable a
 * known date, and StatsPageTest points the host at an "app" folder that starts out empty. The
 * tests cover a full report, a date form with markup, missing pieces, two kinds of damage to the
 * log table, and the spelling of the executable's name.
 */
#include "site/stats_page.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#include "support/mdb_damage.h"
#include "support/recording_host.h"
#include "support/site_fixture.h"

namespace vantrel::site {
namespace {

using test_support::Crlf;
using test_support::DispatchFixture;
using test_support::ReadFile;
using test_support::TempDir;

// Ends with the creation line, which depends on the host's fixed clock and the default date form.
// A test that changes the date form therefore cannot compare against this head.
constexpr const char* kHead = R"page(<!DOCTYPE html PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN"
"http://www.w3.org/TR/html4/loose.dtd">
<head>
<meta http-equiv="Content-Type" content="text/html;charset=utf-8" >
<meta name="GENERATOR" content="Korvex (Durnsey)">
<title>KXTST</title>
</head>

<body>
Statistics file created: 3/7/2026 2:05:00 PM<br><br>
)page";

// Sets the last-modified time of |file| to the local civil time |t|.
void SetLocalModified(const std::filesystem::path& file, const DateTime& t) {
  std::tm local{};
  // std::tm counts years from 1900 and months from 0, so March 2026 is stored as 126 and 2.
  local.tm_year = t.year - 1900;
  local.tm_mon = t.month - 1;
  local.tm_mday = t.day;
  local.tm_hour = t.hour;
  local.tm_min = t.minute;
  local.tm_sec = t.second;
  // Lets mktime work out whether daylight saving applies on that date. A fixed 0 or 1 could shift
  // the time by an hour, and the page would show another hour than the test set.
  local.tm_isdst = -1;
  const auto system = std::chrono::system_clock::from_time_t(std::mktime(&local));
  // File times may count from another epoch than the system clock, so the value is converted and
  // not just cast.
  std::filesystem::last_write_time(file, std::chrono::file_clock::from_sys(system));
}

// The values reach the edge cases of the page: "6.2 <beta>" and "WS<2>" need escaping, 412.0 must
// print as 412, and the second log row has a null delay and a time of midnight, which the general
// date form leaves out.
DispatchFixture Fixture() {
  DispatchFixture f;
  f.Param("AppVer", jet_writer::Null{}, std::string("6.2 <beta>"));
  f.Param("DBVER", 412.0, jet_writer::Null{});
  f.Param("BUlast", jet_writer::Null{}, std::string("3/6/2026 11:00 PM"));
  f.db_time.rows = {{DateTime{2026, 3, 7, 9, 15, 0}, std::string("WS1"), std::int64_t{120}},
                    {DateTime{2026, 3, 7, 0, 0, 0}, std::string("WS<2>"), jet_writer::Null{}}};
  return f;
}

class StatsPageTest : public test_support::SiteTest {
 protected:
  StatsPageTest() {
    host_.app_dir = (dir_.path() / "app").string();
    // Only the folder is made. A test that wants a date in the report must put KORVEX.EXE there
    // first.
    std::filesystem::create_directory(dir_.path() / "app");
  }
  std::string Page() const { return SiteTest::Page("stats"); }
};

TEST_F(StatsPageTest, WholeReport) {
  const auto exe = dir_.path() / "app" / "KORVEX.EXE";
  // The content does not matter, since the page uses only the file's presence and its modified
  // time.
  test_support::WriteFile(exe, "MZ");
  SetLocalModified(exe, DateTime{2026, 3, 5, 8, 30, 15});
  Open(Fixture());
  ASSERT_TRUE(BuildStats(host_).ok());
  EXPECT_EQ(Crlf(std::string(kHead) + R"page(Korvex.exe: 3/5/2026 8:30:15 AM<br><br>
Korvex Version: 6.2 &lt;beta&gt;, Database Version: 412<br><br>
Vantrel Version 1.0.0, running on PC: DISPATCH1<br><br>
Last Backup: 3/6/2026 11:00 PM<br><br>
Network Access Time Log:<br>
3/7/2026 9:15:00 AM Workstation: WS1, 120 milliseconds<br>
3/7/2026 Workstation: WS&lt;2&gt;,  milliseconds<br>
</body>
</html>
)page"),
            Page());
}

// The date form is a setting: what it holds besides the date is shown as text.
TEST_F(StatsPageTest, ADateFormWithMarkupInItIsShownAsText) {
  const auto exe = dir_.path() / "app" / "KORVEX.EXE";
  test_support::WriteFile(exe, "MZ");
  SetLocalModified(exe, DateTime{2026, 3, 5, 8, 30, 15});
  host_.general_date_pattern = "d.m.yyyy <b>&";
  Open(Fixture());
  ASSERT_TRUE(BuildStats(host_).ok());
  const std::string page = Page();
  EXPECT_NE(std::string::npos, page.find("Statistics file created: 7.3.2026 &lt;b&gt;&amp;<br><br>\r\n")) << page;
  EXPECT_NE(std::string::npos, page.find("Korvex.exe: 5.3.2026 &lt;b&gt;&amp;<br><br>\r\n")) << page;
  // The page's own tags <body> and <br> do not contain "<b>", so a hit could only come from the
  // date form.
  EXPECT_EQ(std::string::npos, page.find("<b>")) << page;
}

TEST_F(StatsPageTest, MissingPiecesLeaveTheirLinesShort) {
  const std::string no_exe = "Unable to determine Korvex.exe date.<br><br>\n";
  // What a fixture without parameters gives: empty text for AppVer and BUlast, and 0 for DBVER.
  const std::string versions =
      "Korvex Version: , Database Version: 0<br><br>\n"
      "Vantrel Version 1.0.0, running on PC: DISPATCH1<br><br>\n"
      "Last Backup: <br><br>\n";
  struct Case {
    const char* what;
    bool omit_db_time;
    bool exe_as_folder;
    std::string body;
  };
  const Case cases[] = {
      {"no DBTime table", true, false, no_exe + versions + "</body>\n</html>\n"},
      {"empty DBTime table", false, false,
       no_exe + versions + "Network Access Time Log:<br>\n</body>\n</html>\n"},
      {"a folder named KORVEX.EXE is not the executable", true, true,
       no_exe + versions + "</body>\n</html>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DispatchFixture fixture;
    if (c.omit_db_time) fixture.omit = {"DBTime"};
    // The folder stays for the rest of the loop, so a case that needs KORVEX.EXE to be absent has
    // to stand before this one.
    if (c.exe_as_folder) std::filesystem::create_directory(dir_.path() / "app" / "KORVEX.EXE");
    Open(fixture);
    ASSERT_TRUE(BuildStats(host_).ok());
    EXPECT_EQ(Crlf(std::string(kHead) + c.body), Page());
    // Lets go of this case's database before the next case opens its own.
    db_.reset();
  }
}

// Only a missing table means "no log": a damaged one must not publish a page that looks
// complete without it.
TEST_F(StatsPageTest, ADamagedAccessLogIsAnErrorAndKeepsTheOldPage) {
  // An earlier page has to be in place, or the test could not tell "kept" from "never written".
  test_support::WriteFile(dir_.path() / "KXTSTstats.htm", "old page");
  const auto file = dir_.path() / "Korvex.mdb";
  // Writes the file without the Open helper, because the damage has to be done before the database
  // is first opened.
  ASSERT_TRUE(jet_writer::WriteDatabase(Fixture().Database(), file).ok());
  ASSERT_TRUE(test_support::DamageTableDefinition(file, "ComputerName"));
  auto db = MakeJetDispatchDb(DispatchDbOptions{file.string(), "", ""});
  ASSERT_TRUE(db->Open().ok());
  // The host gets a bare pointer, so db has to outlive the BuildStats call.
  host_.SetDb(db.get());
  const Status built = BuildStats(host_);
  ASSERT_FALSE(built.ok());
  // Searching backwards from position 0 can only match at the start, so this checks that the
  // context comes first in the message.
  EXPECT_EQ(0u, built.message().rfind("the access log (table DBTime) cannot be read: ", 0))
      << built.message();
  EXPECT_NE(std::string::npos, built.message().find("DBTime is damaged")) << built.message();
  EXPECT_EQ("old page", Page());
  // The exact list also shows that the failed build left no partial file behind. The names are in
  // byte order, with capitals before small letters.
  EXPECT_EQ((std::vector<std::string>{"KXTSTstats.htm", "Korvex.mdb", "app"}),
            test_support::FileNames(dir_.path()));
}

TEST_F(StatsPageTest, ADamagedAccessLogIsAnErrorNotAMissingLog) {
  Open(Fixture());
  // The log table's definition: the page holding its column name ComputerName. Its row
  // count one too high makes the table read short.
  const auto path = dir_.path() / "Korvex.mdb";
  std::string bytes = ReadFile(path);
  // The name as it is stored, two bytes a letter: 12 letters make 24 bytes. The length is given
  // because the text would otherwise end at the first NUL.
  const std::string name = std::string("C\0o\0m\0p\0u\0t\0e\0r\0N\0a\0m\0e\0", 24);
  std::size_t page = 0;
  // Looks at the first byte of each 4096-byte page from page 3 on and stops at the first match.
  // Page 0 is never searched, so 0 can stand for "not found" in the assertion below.
  for (std::size_t p = 3; p * 4096 < bytes.size() && page == 0; ++p)
    if (bytes[p * 4096] == 0x02 && bytes.substr(p * 4096, 4096).find(name) != std::string::npos) page = p;
  ASSERT_NE(0u, page);
  // Raises the low byte of the count, so the table claims three rows while it holds the fixture's
  // two.
  bytes[page * 4096 + 16] = static_cast<char>(bytes[page * 4096 + 16] + 1);
  test_support::WriteFile(path, bytes);
  // The database was first opened before the bytes changed, so it is opened again on the altered
  // file.
  ASSERT_TRUE(db_->Open().ok());
  const Status status = BuildStats(host_);
  ASSERT_FALSE(status.ok());
  EXPECT_NE(std::string::npos, status.message().find("table DBTime is damaged")) << status.message();
}

TEST_F(StatsPageTest, TheExecutableNameMatchesAsTheFileSystemDecides) {
  Open(Fixture());
  // Whether this folder tells letter case apart decides whether another spelling counts.
  TempDir probe;
  test_support::WriteFile(probe.path() / "probe", "");
  const bool case_blind = std::filesystem::exists(probe.path() / "PROBE");
  struct Case {
    const char* name;
    bool found;
  };
  const Case cases[] = {
      {"KORVEX.EXE", true}, {"korvex.exe", case_blind}, {"KorVex.Exe", case_blind}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case. In a shared one the KORVEX.EXE of the first case would still be
    // found when the other spellings are tried.
    TempDir app;
    host_.app_dir = app.path().string();
    test_support::WriteFile(app.path() / c.name, "MZ");
    // Midnight, so the expected line holds the date alone.
    SetLocalModified(app.path() / c.name, DateTime{2025, 11, 2, 0, 0, 0});
    ASSERT_TRUE(BuildStats(host_).ok());
    // The line ends on both sides make this match a whole line of the page, not a part of one.
    const std::string line = c.found ? "\r\nKorvex.exe: 11/2/2025<br><br>\r\n"
                                     : "\r\nUnable to determine Korvex.exe date.<br><br>\r\n";
    EXPECT_NE(std::string::npos, Page().find(line)) << Page();
  }
}

}  // namespace
}  // namespace vantrel::site
