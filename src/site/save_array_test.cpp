#include "site/save_array.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "site/table_grid.h"
#include "support/expected_pages.h"
#include "support/recording_host.h"

namespace vantrel::site {
namespace {

using test_support::Crlf;
using test_support::FileNames;
using test_support::ReadFile;
using test_support::WriteFile;

using test_support::kTablePageHead;

class SaveArrayTest : public test_support::SiteTest {};

TEST_F(SaveArrayTest, WritesTitleHeaderAndRowsAndMarksEmptyCells) {
  ResetGrid(state(), 3);
  state().sHead = {"", "Date", "Inc #", "Name"};
  AddGridRow(state());
  GridCell(state(), 1, 1) = "03/07/2026 13:59";
  GridCell(state(), 2, 1) = "KX-12<br>P4K2";
  AddGridRow(state());
  GridCell(state(), 2, 2) = " ";
  GridCell(state(), 3, 2) = "*******";

  ASSERT_TRUE(SaveArray(host_, "recent", "Recent & <Incidents>").ok());
  EXPECT_EQ(
      Crlf(std::string(kTablePageHead) + R"page(<TD align=center bgColor="#FFFFCC" colspan="3">
<p align="center">Recent & <Incidents>   (Prepared 03/07/2026 14:05)</TD>
</TR>
<TR>
<TD align=center bgColor="#eeeeee">Date</TD>
<TD align=center bgColor="#eeeeee">Inc #</TD>
<TD align=center bgColor="#eeeeee">Name</TD>
</TR>
<TR>
<TD align="CENTER" bgcolor="#FFFFCC"><font size="2">03/07/2026 13:59</font></TD>
<TD align="CENTER" bgcolor="#FFFFCC"><font size="2">KX-12<br>P4K2</font></TD>
<TD align="CENTER" bgcolor="#FFFFCC"><font size="2">.</font></TD>
</TR>
<TR>
<TD align="CENTER" bgcolor="#FFFFCC"><font size="2">.</font></TD>
<TD align="CENTER" bgcolor="#FFFFCC"><font size="2"> </font></TD>
<TD align="CENTER" bgcolor="#FFFFCC"><font size="2">*******</font></TD>
</TR>
</TABLE>
</BODY>
</HTML>
)page"),
      Page("recent"));
  EXPECT_EQ(".", GridCell(state(), 3, 1));
  EXPECT_EQ(".", GridCell(state(), 1, 2));
  EXPECT_EQ(" ", GridCell(state(), 2, 2));
  EXPECT_EQ(1, host_.pumps);
}

TEST_F(SaveArrayTest, ATableWithNoRows) {
  ResetGrid(state(), 2);
  state().sHead = {"", "Resource", "Status"};
  host_.clock().Set(DateTime{2025, 12, 31, 9, 7, 59});
  ASSERT_TRUE(SaveArray(host_, "resources", "Resource Status").ok());
  EXPECT_EQ(
      Crlf(std::string(kTablePageHead) + R"page(<TD align=center bgColor="#FFFFCC" colspan="2">
<p align="center">Resource Status   (Prepared 12/31/2025 09:07)</TD>
</TR>
<TR>
<TD align=center bgColor="#eeeeee">Resource</TD>
<TD align=center bgColor="#eeeeee">Status</TD>
</TR>
</TABLE>
</BODY>
</HTML>
)page"),
      Page("resources"));
}

TEST_F(SaveArrayTest, ATableWithZeroColumns) {
  ResetGrid(state(), 0);
  AddGridRow(state());
  AddGridRow(state());
  ASSERT_TRUE(SaveArray(host_, "open", "Open Incidents").ok());
  EXPECT_EQ(
      Crlf(std::string(kTablePageHead) + R"page(<TD align=center bgColor="#FFFFCC" colspan="0">
<p align="center">Open Incidents   (Prepared 03/07/2026 14:05)</TD>
</TR>
<TR>
</TR>
<TR>
</TR>
<TR>
</TR>
</TABLE>
</BODY>
</HTML>
)page"),
      Page("open"));
}

TEST_F(SaveArrayTest, TheStampIsTheTimeOfWritingAndASecondCallReplacesThePage) {
  ResetGrid(state(), 1);
  state().sHead[1] = "A";
  AddGridRow(state());
  GridCell(state(), 1, 1) = "first";
  ASSERT_TRUE(SaveArray(host_, "ytd", "Calendar 2026").ok());
  GridCell(state(), 1, 1) = "second";
  host_.clock().AdvanceSeconds(120);
  ASSERT_TRUE(SaveArray(host_, "ytd", "Calendar 2026").ok());
  const std::string page = Page("ytd");
  EXPECT_NE(std::string::npos, page.find("(Prepared 03/07/2026 14:07)"));
  EXPECT_NE(std::string::npos, page.find(">second<"));
  EXPECT_EQ(std::string::npos, page.find(">first<"));
  EXPECT_EQ(std::vector<std::string>{"KXTSTytd.htm"}, FileNames(dir_.path()));
}

TEST_F(SaveArrayTest, AWriteFailingPartWayKeepsThePreviousPage) {
  const std::string old_page = "the previous recent page\r\n";
  WriteFile(dir_.path() / "KXTSTrecent.htm", old_page);
  ResetGrid(state(), 2);
  for (int r = 0; r < 50; ++r) AddGridRow(state());
  int calls = 0;
  host_.files.fault = [&](std::size_t written) {
    ++calls;
    return written > 1500 ? Error(ErrorCode::kIo, "No space left on device") : Status::Ok();
  };
  Status status = SaveArray(host_, "recent", "Recent Incidents");
  EXPECT_EQ(ErrorCode::kIo, status.code());
  EXPECT_NE(std::string::npos, status.message().find("KXTSTrecent.htm"));
  EXPECT_GT(calls, 10);
  EXPECT_EQ(old_page, ReadFile(dir_.path() / "KXTSTrecent.htm"));
  EXPECT_EQ(std::vector<std::string>{"KXTSTrecent.htm"}, FileNames(dir_.path()));
}

TEST_F(SaveArrayTest, ARemovedWorkingFolderIsAnError) {
  ResetGrid(state(), 1);
  std::filesystem::remove_all(dir_.path());
  Status status = SaveArray(host_, "recent", "Recent Incidents");
  EXPECT_EQ(ErrorCode::kIo, status.code());
  EXPECT_NE(std::string::npos, status.message().find("KXTSTrecent.htm")) << status.message();
}

TEST_F(SaveArrayTest, AGridSmallerThanItsCountsIsRefusedBeforeWriting) {
  ResetGrid(state(), 2);
  AddGridRow(state());
  state().lRows = 2;  // a builder that counted a row it never added
  Status status = SaveArray(host_, "recent", "Recent Incidents");
  EXPECT_EQ(ErrorCode::kInternal, status.code());
  EXPECT_TRUE(FileNames(dir_.path()).empty());
}

}  // namespace
}  // namespace vantrel::site
