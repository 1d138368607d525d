/*
 * Runs OpenLocalFile on real paths in a temporary folder: a page with a non-ASCII name that must
 * open, then a missing file and a folder that must both fail with kIo and name the path.
 */
#include "platform/ftp/local_file.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace vantrel::ftp {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;
using test_support::WriteFile;

TEST(OpenLocalFile, OpensByItsUtf8NameAndTellsTheSize) {
  TempDir tmp;
  // The literal is split before the d because a hex escape takes in every hex digit after it:
  // \xB3d would be one value.
  const fs::path page = tmp.path() / fs::u8path("\xC5\x81\xC3\xB3" "d\xC5\xBA.htm");
  WriteFile(page, std::string(70000, 'x'));
  auto opened = OpenLocalFile(page);
  ASSERT_TRUE(opened.ok()) << opened.status().message();
  EXPECT_EQ(70000, opened->size);
  char first = 0;
  EXPECT_EQ(1u, std::fread(&first, 1, 1, opened->file.get()));
  EXPECT_EQ('x', first);
}

TEST(OpenLocalFile, RefusesWhatIsNoFileNamingIt) {
  TempDir tmp;
  fs::create_directory(tmp.path() / "folder");
  for (const fs::path& path : {tmp.path() / "missing.htm", tmp.path() / "folder"}) {
    const std::string shown = path.string();
    SCOPED_TRACE(shown);
    auto opened = OpenLocalFile(path);
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(ErrorCode::kIo, opened.status().code());
    EXPECT_NE(std::string::npos, opened.status().message().find(shown)) << opened.status().message();
  }
}

}  // namespace
}  // namespace vantrel::ftp
