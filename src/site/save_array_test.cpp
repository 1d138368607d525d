/*
 * Checks the bytes of the table page and what is left on disk after success or failure, for
 * SaveArray and for TablePageWriter, which writes rows out while the grid is being filled. The
 * tests build the grid by hand with ResetGrid, sHead, AddGridRow and GridCell, then read the page
 * back from the temporary folder. Failures are produced through the host's file fault hook, a
 * removed folder or a grid misused by its builder.
 */
#include "site/save_array.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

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

  // The title goes out as given, so its & and < appear unescaped in the expected page.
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
  // The "." is put into the grid as well as the page. A single blank is not empty and stays as it
  // is.
  EXPECT_EQ(".", GridCell(state(), 3, 1));
  EXPECT_EQ(".", GridCell(state(), 1, 2));
  EXPECT_EQ(" ", GridCell(state(), 2, 2));
  EXPECT_EQ(1, host_.pumps);
}

TEST_F(SaveArrayTest, ATableWithNoRows) {
  ResetGrid(state(), 2);
  state().sHead = {"", "Resource", "Status"};
  // The stamp cuts the seconds off instead of rounding: 9:07:59 gives 09:07.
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
  // Without columns the header and the two rows still give a TR pair apiece, three in total, under
  // a colspan of 0.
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
  // Saving leaves the grid in place, so one cell can be changed and the page written again. The
  // clock moves from 14:05 to 14:07 in between.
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
  // A row of two "." cells takes 6 + 2 * 67 + 7 = 147 bytes, so 50 rows make 7350 and are sure to
  // pass the 1500 at which the fault starts.
  for (int r = 0; r < 50; ++r) AddGridRow(state());
  int calls = 0;
  host_.files.fault = [&](std::size_t written) {
    ++calls;
    return written > 1500 ? Error(ErrorCode::kIo, "No space left on device") : Status::Ok();
  };
  Status status = SaveArray(host_, "recent", "Recent Incidents");
  EXPECT_EQ(ErrorCode::kIo, status.code());
  EXPECT_NE(std::string::npos, status.message().find("KXTSTrecent.htm"));
  // More than ten calls show that the failure came in the middle of the page and not on opening
  // it.
  EXPECT_GT(calls, 10);
  EXPECT_EQ(old_page, ReadFile(dir_.path() / "KXTSTrecent.htm"));
  EXPECT_EQ(std::vector<std::string>{"KXTSTrecent.htm"}, FileNames(dir_.path()));
}

TEST_F(SaveArrayTest, ARemovedWorkingFolderIsAnError) {
  ResetGrid(state(), 1);
  // The folder disappears after the grid is ready, so the error comes from the file side and must
  // name the page.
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
  // The shape check runs before the page is opened, so not even a temporary file may appear.
  EXPECT_TRUE(FileNames(dir_.path()).empty());
}

// A page written as its grid fills holds one row at a time and comes out as SaveArray's of
// the whole grid, for grids of no rows, one row and many; a row the builder already left
// cannot be reached again.
TEST_F(SaveArrayTest, APageWrittenAsItsGridFillsIsTheWholeGridsPage) {
  // With 0 rows Finish has to write the head itself. With 1 row nothing is spilled and Finish
  // writes it, and with 7 rows six go out during the fill and Finish writes the last.
  for (const int rows : {0, 1, 7}) {
    SCOPED_TRACE(rows);
    auto fill = [&] {
      ResetGrid(state(), 3);
      state().sHead = {"", "Date", "Inc #", "Name"};
      for (int r = 1; r <= rows; ++r) {
        AddGridRow(state());
        // The column keeps an unused entry 0, so one held row means a size of 2. Without a spill
        // function it grows to r + 1.
        EXPECT_LE(state().sGrid[1].size(), state().spill ? 2u : static_cast<std::size_t>(r) + 1);
        GridCell(state(), 1, r) = "row " + std::to_string(r);
        // Rows 3 and 6 skip this cell and column 2 is not filled at all, so both ways of writing
        // must turn empty cells into ".".
        if (r % 3 != 0) GridCell(state(), 3, r) = "<b>" + std::to_string(r * r) + "</b>";
      }
    };
    fill();
    ASSERT_TRUE(SaveArray(host_, "whole", "Title").ok());
    SavedPage whole_stamp;
    {
      // Made before fill(), because its constructor installs the spill function that the new rows
      // go through.
      TablePageWriter page(host_, "whole", "Title");
      fill();
      // Row 1 has left the grid once row 2 begins; with a single row it is still there.
      if (rows > 1) {
        EXPECT_THROW(GridCell(state(), 1, 1), std::out_of_range);
      }
      ASSERT_TRUE(page.Finish(&whole_stamp).ok());
    }
    EXPECT_FALSE(state().spill);
    const std::string saved = Page("whole");
    SavedPage stamp;
    fill();
    ASSERT_TRUE(SaveArray(host_, "whole", "Title", &stamp).ok());
    // The clock has not moved, so the stamps agree too and the whole pages can be compared.
    EXPECT_EQ(Page("whole"), saved);
    EXPECT_EQ(stamp.content, whole_stamp.content);
    EXPECT_EQ(stamp.at, whole_stamp.at);
    EXPECT_EQ(stamp.line, whole_stamp.line);
  }
}

// A page that fails part-way as it is written, or is not finished, leaves the previous page
// whole; so does a builder that begins the grid again after rows went out.
TEST_F(SaveArrayTest, APageWrittenAsItFillsThatFailsKeepsThePreviousPage) {
  const std::string old_page = "the previous recent page\r\n";
  struct Case {
    const char* what;
    bool disk_fills;
    bool restart;
    bool finish;
    ErrorCode code;
  };
  // The code of the last case is not checked, since that case never calls Finish.
  const Case kCases[] = {
      {"the disk fills", true, false, true, ErrorCode::kIo},
      {"the grid begun again", false, true, true, ErrorCode::kInternal},
      {"the builder fails", false, false, false, ErrorCode::kOk},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    WriteFile(dir_.path() / "KXTSTrecent.htm", old_page);
    host_.files.fault = [&](std::size_t written) {
      return c.disk_fills && written > 1500 ? Error(ErrorCode::kIo, "No space left on device") : Status::Ok();
    };
    {
      TablePageWriter page(host_, "recent", "Recent Incidents");
      ResetGrid(state(), 2);
      for (int r = 1; r <= 50; ++r) {
        AddGridRow(state());
        // Uses lRows and not r, because after the restart the grid counts from 1 again while r
        // runs on.
        GridCell(state(), 1, state().lRows) = "row " + std::to_string(r);
        // Rows 1 to 19 have gone out by now, so the writer expects row 20 next. The new grid hands
        // it row 1, and that error is kept until Finish.
        if (c.restart && r == 20) ResetGrid(state(), 2);
      }
      if (c.finish) {
        Status status = page.Finish();
        EXPECT_EQ(c.code, status.code()) << status.message();
        if (c.disk_fills) {
          EXPECT_NE(std::string::npos, status.message().find("KXTSTrecent.htm")) << status.message();
        }
      }
    }
    // Checked after the inner scope, when the writer is destroyed and has dropped its unfinished
    // page.
    EXPECT_EQ(old_page, ReadFile(dir_.path() / "KXTSTrecent.htm"));
    EXPECT_EQ(std::vector<std::string>{"KXTSTrecent.htm"}, FileNames(dir_.path()));
    // The hook refers to this loop's c, so it must be removed before the next case.
    host_.files.fault = nullptr;
  }
}

}  // namespace
}  // namespace vantrel::site
