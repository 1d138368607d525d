#include "platform/files/atomic_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include <thread>
#endif

#include "support/test_support.h"

namespace vantrel::files {
namespace {

using test_support::FileNames;
using test_support::PatternBytes;
using test_support::ReadFile;
using test_support::TempDir;
using test_support::WriteFile;

AtomicPlace In(const TempDir& dir, const std::string& name) {
  AtomicPlace place;
  place.folder = dir.path();
  place.name = name;
  place.temp_name = name + ".tmp";
  return place;
}

// Writes of every size around the buffer come out in order, none lost or doubled, and only
// the target is left.
TEST(AtomicWriter, WritesOfAnySizeComeOutWholeAndInOrder) {
  const std::vector<std::vector<std::size_t>> kCases = {
      {}, {1}, {100, 65436, 1}, {65536}, {200000}, {3, 65535, 70000, 5}};
  for (const auto& sizes : kCases) {
    SCOPED_TRACE(sizes.size());
    TempDir dir;
    WriteFile(dir.path() / "page.htm", "the previous page");
    AtomicWriter file(In(dir, "page.htm"));
    ASSERT_TRUE(file.Open().ok());
    std::string want;
    unsigned seed = 0;
    for (std::size_t size : sizes) {
      const std::string part = PatternBytes(size, ++seed);
      ASSERT_TRUE(file.Write(part).ok());
      want += part;
    }
    EXPECT_EQ("the previous page", ReadFile(dir.path() / "page.htm"));
    ASSERT_TRUE(file.Commit().ok());
    EXPECT_EQ(want, ReadFile(dir.path() / "page.htm"));
    EXPECT_EQ(std::vector<std::string>{"page.htm"}, FileNames(dir.path()));
  }
}

// A leftover under the temporary name, a plain file or a link somebody left there, is
// replaced: nothing is written through the link.
TEST(AtomicWriter, ALeftoverUnderTheTemporaryNameIsReplacedNotFollowed) {
  for (bool link : {false, true}) {
    SCOPED_TRACE(link);
    TempDir dir;
    TempDir elsewhere;
    WriteFile(elsewhere.path() / "victim", "keep me");
    if (link) {
      std::error_code ec;
      std::filesystem::create_symlink(elsewhere.path() / "victim", dir.path() / "map.kml.tmp", ec);
      if (ec) continue;  // a system without symbolic links (Windows under Wine)
    } else {
      WriteFile(dir.path() / "map.kml.tmp", "half of an old run");
    }
    AtomicWriter file(In(dir, "map.kml"));
    ASSERT_TRUE(file.Open().ok());
    ASSERT_TRUE(file.Write("new").ok());
    ASSERT_TRUE(file.Commit().ok());
    EXPECT_EQ("new", ReadFile(dir.path() / "map.kml"));
    EXPECT_EQ("keep me", ReadFile(elsewhere.path() / "victim"));
    EXPECT_EQ(std::vector<std::string>{"map.kml"}, FileNames(dir.path()));
  }
}

// A file given up before its commit, or one whose rename fails, leaves the target as it was
// and no temporary file.
TEST(AtomicWriter, AFileNotCommittedLeavesTheTargetAndNoTemporaryFile) {
  TempDir dir;
  WriteFile(dir.path() / "stats.htm", "old");
  {
    AtomicWriter file(In(dir, "stats.htm"));
    ASSERT_TRUE(file.Open().ok());
    ASSERT_TRUE(file.Write(PatternBytes(100000, 1)).ok());
  }
  EXPECT_EQ("old", ReadFile(dir.path() / "stats.htm"));
  EXPECT_EQ(std::vector<std::string>{"stats.htm"}, FileNames(dir.path()));

  // A folder in the target's place cannot be renamed over.
  std::filesystem::create_directory(dir.path() / "busy");
  WriteFile(dir.path() / "busy" / "inside", "x");
  AtomicWriter file(In(dir, "busy"));
  ASSERT_TRUE(file.Open().ok());
  ASSERT_TRUE(file.Write("page").ok());
  EXPECT_FALSE(file.Commit().ok());
  EXPECT_EQ(FileStep::kRename, file.FailedStep());
  EXPECT_EQ((std::vector<std::string>{"busy", "stats.htm"}), FileNames(dir.path()));
}

#ifdef _WIN32
// A reader that holds the target without delete sharing (Google Earth reloading its map)
// only delays the replace; one that holds it on fails it, leaving the target as it was and
// no temporary file.
TEST(AtomicWriter, AReaderHoldingTheTargetDelaysTheReplace) {
  for (const bool released : {true, false}) {
    SCOPED_TRACE(released ? "released" : "held on");
    TempDir dir;
    WriteFile(dir.path() / "map.kml", "old");
    const HANDLE held = ::CreateFileW((dir.path() / "map.kml").wstring().c_str(), GENERIC_READ,
                                      FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    AtomicWriter file(In(dir, "map.kml"));
    ASSERT_TRUE(file.Open().ok());
    ASSERT_TRUE(file.Write("new").ok());
    std::thread reader;
    if (released) reader = std::thread([held] {
      ::Sleep(200);
      ::CloseHandle(held);
    });
    const Status committed = file.Commit();
    if (released) {
      reader.join();
      EXPECT_TRUE(committed.ok()) << committed.message();
      EXPECT_EQ("new", ReadFile(dir.path() / "map.kml"));
    } else {
      ::CloseHandle(held);
      EXPECT_FALSE(committed.ok());
      EXPECT_EQ(FileStep::kRename, file.FailedStep());
      EXPECT_EQ("old", ReadFile(dir.path() / "map.kml"));
    }
    EXPECT_EQ(std::vector<std::string>{"map.kml"}, FileNames(dir.path()));
  }
}
#endif

TEST(AtomicWriter, AMissingFolderFailsAtTheStartNamingTheTemporaryFile) {
  TempDir dir;
  AtomicWriter file(In(dir, "gone/page.htm"));
  const Status opened = file.Open();
  EXPECT_EQ(ErrorCode::kNotFound, opened.code());
  // Windows already fails to look for a leftover there.
  EXPECT_TRUE(file.FailedStep() == FileStep::kCreate || file.FailedStep() == FileStep::kClearTemp);

  const Status written = WriteWholeFile(dir.path() / "gone" / "Korvex.mdb", "bytes");
  EXPECT_EQ(ErrorCode::kIo, written.code());
  EXPECT_EQ(0u, written.message().rfind("cannot create " + (dir.path() / "gone").string(), 0))
      << written.message();
  EXPECT_TRUE(FileNames(dir.path()).empty());
}

}  // namespace
}  // namespace vantrel::files
