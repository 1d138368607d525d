/*
 * Runs OpeniFF, BuildHTML and PageFile against real files in a temporary folder and compares the
 * bytes that end up on disk. The usual path is open, write, Close, then read the target back;
 * other tests stop or fail along that path and check that the earlier page survives. Folder
 * listings show whether a temporary file was left behind. The tests share only the fixture's
 * folder, site state and file system, and each makes its own PageFile.
 */
#include "site/page_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files/real_file_system.h"
#include "support/recording_host.h"

namespace vantrel::site {
namespace {

using test_support::Crlf;
using test_support::FileNames;
using test_support::ReadFile;
using test_support::TempDir;
using test_support::WriteFile;

// Gives each test a new folder and the prefix "KX42". The file system is a member, so it outlives
// the pages the tests create on it.
class PageFileTest : public ::testing::Test {
 protected:
  PageFileTest() {
    state_.sWorkDir = dir_.WorkDir();
    state_.sPrefix = "KX42";
  }

  // Builds the expected path by hand instead of through the code under test, so an error in
  // OpeniFF's naming shows up.
  std::filesystem::path PagePath(const std::string& name) const {
    return dir_.path() / ("KX42" + name + ".htm");
  }

  TempDir dir_;
  SiteState state_;
  files::RealFileSystem files_;
};

TEST_F(PageFileTest, PrologueOfFrameSetAndOfOtherPages) {
  struct Case {
    bool frames;
    const char* name;
    const char* want;
  };
  // The raw strings hold plain LF line ends; Crlf turns them into the CR LF that the page file
  // has. The empty name is the frame set, stored as "KX42.htm".
  const Case kCases[] = {
      {true, "", R"page(<!DOCTYPE html PUBLIC "-//W3C//DTD HTML 4.01 Frameset//EN"
"http://www.w3.org/TR/html4/frameset.dtd">
<head>
<meta http-equiv="Content-Type" content="text/html;charset=utf-8" >
<meta name="GENERATOR" content="Korvex (Durnsey)">
<title>KX42</title>
</head>

first body line
)page"},
      {false, "top", R"page(<!DOCTYPE html PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN"
"http://www.w3.org/TR/html4/loose.dtd">
<head>
<meta http-equiv="Content-Type" content="text/html;charset=utf-8" >
<meta name="GENERATOR" content="Korvex (Durnsey)">
<title>KX42</title>
</head>

first body line
)page"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.frames);
    PageFile page(files_);
    ASSERT_TRUE(OpeniFF(state_, page, c.name).ok());
    ASSERT_TRUE(BuildHTML(state_, page, "1", c.frames).ok());
    // Shows that the page's own text follows directly after the prologue's empty line.
    ASSERT_TRUE(page.WriteLine("first body line").ok());
    ASSERT_TRUE(page.Close().ok());
    EXPECT_EQ(Crlf(c.want), ReadFile(PagePath(c.name)));
  }
}

TEST_F(PageFileTest, BodyLineForModeTwoAndNothingForOtherModes) {
  struct Case {
    const char* mode;
    const char* want;
  };
  // Modes other than "1" and "2" must leave an empty file and still succeed; "1 " checks that a
  // trailing blank is not ignored.
  constexpr Case kCases[] = {
      {"2",
       "<body background=\"KX42back.gif\" bgcolor=\"#FFFFFF\" text=\"#000000\" "
       "link=\"#3366FF\" vlink=\"#9900FF\" alink=\"#000066\">\r\n"},
      {"3", ""},
      {"", ""},
      {"4", ""},
      {"1 ", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.mode);
    PageFile page(files_);
    ASSERT_TRUE(OpeniFF(state_, page, "left").ok());
    ASSERT_TRUE(BuildHTML(state_, page, c.mode, true).ok());
    ASSERT_TRUE(page.Close().ok());
    EXPECT_EQ(c.want, ReadFile(PagePath("left")));
  }
}

// Write adds no line end, so two calls and a WriteLine make one line, and an empty WriteLine adds
// just CR LF. The non-ASCII characters must come through as the same UTF-8 bytes.
TEST_F(PageFileTest, WriteContinuesTheLineAndTextIsKeptByteForByte) {
  PageFile page(files_);
  ASSERT_TRUE(OpeniFF(state_, page, "stats").ok());
  ASSERT_TRUE(page.Write("<td>").ok());
  ASSERT_TRUE(page.Write("Dürr ✓").ok());
  ASSERT_TRUE(page.WriteLine("</td>").ok());
  ASSERT_TRUE(page.WriteLine("").ok());
  ASSERT_TRUE(page.Close().ok());
  EXPECT_EQ("<td>Dürr ✓</td>\r\n\r\n", ReadFile(PagePath("stats")));
}

TEST_F(PageFileTest, ASecondBuildReplacesThePageAndLeavesNoTemporaryFile) {
  // The second text is the shorter one, so any rest of the first page would show after it.
  for (const char* text : {"a much longer first version of the page", "second"}) {
    PageFile page(files_);
    ASSERT_TRUE(OpeniFF(state_, page, "history").ok());
    ASSERT_TRUE(page.WriteLine(text).ok());
    ASSERT_TRUE(page.Close().ok());
  }
  EXPECT_EQ("second\r\n", ReadFile(PagePath("history")));
  // The whole folder is listed, so a leftover file of any name fails the test.
  EXPECT_EQ(std::vector<std::string>{"KX42history.htm"}, FileNames(dir_.path()));
}

TEST_F(PageFileTest, TheTargetIsUntouchedUntilThePageIsClosed) {
  WriteFile(PagePath("map"), "old page\r\n");
  PageFile page(files_);
  ASSERT_TRUE(OpeniFF(state_, page, "map").ok());
  ASSERT_TRUE(page.WriteLine("new page").ok());
  // Read while the new page is still open: the text written so far must not have reached the
  // target.
  EXPECT_EQ("old page\r\n", ReadFile(PagePath("map")));
  ASSERT_TRUE(page.Close().ok());
  EXPECT_EQ("new page\r\n", ReadFile(PagePath("map")));
}

TEST_F(PageFileTest, AFailedOrUnfinishedPageKeepsThePreviousOneWhole) {
  const std::string old_page = "old page, complete\r\n</html>\r\n";
  // A disk that fills up after 20 bytes, and a writer that never reaches Close().
  for (bool inject : {true, false}) {
    SCOPED_TRACE(inject);
    WriteFile(PagePath("types"), old_page);
    {
      test_support::FaultyFileSystem full_disk;
      // Writing succeeds until 20 bytes have gone out and fails from then on.
      full_disk.fault = [](std::size_t written) {
        return written >= 20 ? Error(ErrorCode::kIo, "No space left on device") : Status::Ok();
      };
      // The cast gives both branches the common base type, so the page refers to the chosen file
      // system. |full_disk| is declared before the page because it must outlive it.
      PageFile page(inject ? static_cast<FileSystem&>(full_disk) : files_);
      ASSERT_TRUE(OpeniFF(state_, page, "types").ok());
      Status status;
      // A line is 20 characters plus CR LF, 22 bytes, so ten of them run well past the limit. The
      // loop stops at the first error and keeps its status for the checks below.
      for (int i = 0; i < 10 && status.ok(); ++i) status = page.WriteLine("line of the new page");
      if (inject) {
        EXPECT_EQ(ErrorCode::kIo, status.code());
        EXPECT_NE(std::string::npos, status.message().find("KX42types.htm"));
        EXPECT_NE(std::string::npos, status.message().find("No space left on device"));
        // The failed write has closed the page, and a later Close() must not report success and
        // replace the old file.
        EXPECT_FALSE(page.IsOpen());
        EXPECT_FALSE(page.Close().ok());
      } else {
        EXPECT_TRUE(status.ok());
      }
    }
    // Checked after the inner block, once the page has been destroyed, because that is when an
    // unfinished page is cleaned up.
    EXPECT_EQ(old_page, ReadFile(PagePath("types")));
    EXPECT_EQ(std::vector<std::string>{"KX42types.htm"}, FileNames(dir_.path()));
  }
}

// The folder "gone" is never created, so opening must fail at once, with the path in the message.
TEST_F(PageFileTest, AMissingWorkingFolderIsAnErrorNamingTheFile) {
  state_.sWorkDir = dir_.WorkDir() + "gone/";
  PageFile page(files_);
  Status status = OpeniFF(state_, page, "recent");
  EXPECT_EQ(ErrorCode::kIo, status.code());
  EXPECT_NE(std::string::npos, status.message().find("gone/KX42recent.htm")) << status.message();
  EXPECT_FALSE(page.IsOpen());
}

TEST_F(PageFileTest, OnlyOnePageIsOpenAtATime) {
  PageFile page(files_);
  ASSERT_TRUE(OpeniFF(state_, page, "top").ok());
  // Opening again on a PageFile in use is refused, and the first page stays open and can still be
  // finished.
  EXPECT_EQ(ErrorCode::kInternal, OpeniFF(state_, page, "left").code());
  ASSERT_TRUE(page.WriteLine("top").ok());
  ASSERT_TRUE(page.Close().ok());
  EXPECT_EQ("top\r\n", ReadFile(PagePath("top")));
  EXPECT_FALSE(std::filesystem::exists(PagePath("left")));
}

TEST_F(PageFileTest, AnUnsafePrefixOrNameWritesNothing) {
  // Working one level down makes an escape visible: prefix "../KX" with "recent" would put
  // "KXrecent.htm" into the outer folder, which is listed at the end.
  std::filesystem::create_directory(dir_.path() / "work");
  state_.sWorkDir = dir_.WorkDir() + "work/";
  struct Case {
    const char* prefix;
    const char* name;
  };
  // A bad prefix, a bad name and a backslash inside a name, each of which must be refused by
  // itself.
  constexpr Case kCases[] = {{"../KX", "recent"}, {"KX42", "../../recent"}, {"KX42", "a\\b"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    state_.sPrefix = c.prefix;
    PageFile page(files_);
    Status status = OpeniFF(state_, page, c.name);
    EXPECT_EQ(ErrorCode::kInvalidInput, status.code());
    EXPECT_FALSE(page.IsOpen());
  }
  EXPECT_EQ(std::vector<std::string>{"work"}, FileNames(dir_.path()));
  EXPECT_TRUE(FileNames(dir_.path() / "work").empty());
}

}  // namespace
}  // namespace vantrel::site
