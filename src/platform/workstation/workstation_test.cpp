/*
 * Tests the choice of the working folder on POSIX systems, the candidate order behind it, and the
 * month names read from the locale. MakeShape prepares what stands at a candidate's path, and
 * GetWorkDir then runs on a WorkDirEnv whose folders lie below a temporary one, so a usable shape
 * must be returned and a refused one must lead to the next candidate. The locale tests change
 * LC_ALL and LOCPATH for the whole process, so they save the old values first and put them back
 * before they end.
 */
#include "platform/workstation/workstation.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace vantrel::workstation {
namespace {
namespace fs = std::filesystem;

// The case that uses this id runs only as root, so it is sure to differ from the effective user's
// id, 0.
constexpr std::uint32_t kNobody = 65534;

using test_support::TempDir;

// How a candidate folder looks before the test; what PreparePrivateFolder + the write test
// must make of it.
enum class Shape { kMissing, kPrivate, kGroupWritable, kOtherOwner, kWriteBlocked, kSymlink, kFile };

struct FolderCase {
  const char* name;
  Shape shape;
  bool usable;
  const char* message_part;
};

// |elsewhere| is used by kSymlink alone, so callers with other shapes may pass "". The function
// returns void because ASSERT_EQ needs that; a failed one leaves this function, not the calling
// test.
void MakeShape(const std::string& path, Shape shape, const std::string& elsewhere) {
  switch (shape) {
    case Shape::kMissing:
      break;
    case Shape::kPrivate:
      fs::create_directories(path);
      // Set explicitly because the mode create_directories gives depends on the umask; this
      // replaces it with 0700.
      fs::permissions(path, fs::perms::owner_all);
      break;
    case Shape::kGroupWritable:
      fs::create_directories(path);
      // Gives 0700 | 0070 = 0770; the group's write bit is what must be refused.
      fs::permissions(path, fs::perms::owner_all | fs::perms::group_all);
      break;
    case Shape::kOtherOwner:
      fs::create_directories(path);
      fs::permissions(path, fs::perms::owner_all);
      // The mode is already 0700, so the owner is the only thing wrong with this folder.
      ASSERT_EQ(0, ::chown(path.c_str(), kNobody, kNobody));
      break;
    case Shape::kWriteBlocked:
      // A folder where the test file should go: the write test fails even for root.
      fs::create_directories(path + "/test.txt");
      fs::permissions(path, fs::perms::owner_all);
      break;
    case Shape::kSymlink:
      // The link's target is itself a private folder of the user, so the refusal can come only
      // from the link.
      fs::create_directories(elsewhere);
      fs::permissions(elsewhere, fs::perms::owner_all);
      fs::create_directory_symlink(elsewhere, path);
      break;
    case Shape::kFile:
      fs::create_directories(fs::path(path).parent_path());
      std::ofstream(path) << "x";
      break;
  }
}

TEST(GetWorkDir, TakesTheFirstUsableCandidate) {
  const FolderCase kCases[] = {
      {"missing folder is created", Shape::kMissing, true, ""},
      {"private folder", Shape::kPrivate, true, ""},
      {"group-writable folder", Shape::kGroupWritable, false, "may be written by other users"},
      {"folder of another user", Shape::kOtherOwner, false, "belongs to another user"},
      {"test file cannot be written", Shape::kWriteBlocked, false, "cannot write"},
      {"symbolic link", Shape::kSymlink, false, "is not a folder"},
      {"a file in its place", Shape::kFile, false, "is not a folder"},
  };
  for (const FolderCase& c : kCases) {
    SCOPED_TRACE(c.name);
    if (c.shape == Shape::kOtherOwner && ::geteuid() != 0) continue;  // chown needs root
    TempDir tmp;
    WorkDirEnv env;
    env.uid = CurrentUid();
    env.xdg_runtime_dir = tmp.Sub("run");
    env.xdg_cache_home = tmp.Sub("cache");
    env.home = tmp.Sub("home");
    // Only the first candidate's base is made here. The cache base stays missing, so that finding
    // it later shows the second candidate was tried.
    fs::create_directories(env.xdg_runtime_dir);
    MakeShape(env.xdg_runtime_dir + "/vantrel", c.shape, tmp.Sub("elsewhere"));

    Result<std::string> got = GetWorkDir(env);
    ASSERT_TRUE(got.ok()) << got.status().message();
    if (c.usable) {
      EXPECT_EQ(env.xdg_runtime_dir + "/vantrel", *got);
      EXPECT_FALSE(fs::exists(env.xdg_cache_home)) << "second candidate touched";
      EXPECT_FALSE(fs::exists(*got + "/test.txt"));
      struct stat st {};
      ASSERT_EQ(0, ::stat(got->c_str(), &st));
      // Only here did the tested code choose the mode; for kPrivate the test set it. The mask
      // drops the file type bits: 040700 & 0777 is 0700.
      if (c.shape == Shape::kMissing) {
        EXPECT_EQ(0700u, st.st_mode & 0777);
      }
    } else {
      EXPECT_EQ(env.xdg_cache_home + "/vantrel/work", *got);
      // The refusal is told when nothing is left to try.
      WorkDirEnv alone = env;
      // The setting removes the other candidates, so the reason for refusing this path reaches the
      // caller.
      alone.work_dir_setting = env.xdg_runtime_dir + "/vantrel";
      Result<std::string> refused = GetWorkDir(alone);
      ASSERT_FALSE(refused.ok());
      EXPECT_NE(std::string::npos, refused.status().message().find(c.message_part))
          << refused.status().message();
    }
  }
}

TEST(GetWorkDir, LastCandidateIsNotWriteTestedAndNoneLeftIsAnError) {
  TempDir tmp;
  WorkDirEnv env;
  env.uid = CurrentUid();
  env.xdg_runtime_dir = tmp.Sub("run");
  env.home = tmp.Sub("home");
  fs::create_directories(env.xdg_runtime_dir);
  // All three candidates hold a folder named test.txt. The first two fail their write test; the
  // last is taken because it is only created and checked. XDG_CACHE_HOME is left empty, so the
  // second one lies under HOME.
  MakeShape(env.xdg_runtime_dir + "/vantrel", Shape::kWriteBlocked, "");
  MakeShape(env.home + "/.cache/vantrel/work", Shape::kWriteBlocked, "");
  MakeShape(env.home + "/.local/share/vantrel/work", Shape::kWriteBlocked, "");
  Result<std::string> got = GetWorkDir(env);
  ASSERT_TRUE(got.ok()) << got.status().message();
  EXPECT_EQ(env.home + "/.local/share/vantrel/work", *got);

  // The folder from the first half must go first, or the file could not be put under the same
  // name.
  fs::remove_all(env.home + "/.local");
  MakeShape(env.home + "/.local/share/vantrel/work", Shape::kFile, "");
  got = GetWorkDir(env);
  ASSERT_FALSE(got.ok());
  const std::string& message = got.status().message();
  // The message must give the summary and name the candidates; the first and the last path stand
  // for the list.
  EXPECT_NE(std::string::npos, message.find("No working folder can be used"));
  EXPECT_NE(std::string::npos, message.find(env.xdg_runtime_dir + "/vantrel"));
  EXPECT_NE(std::string::npos, message.find(env.home + "/.local/share/vantrel/work"));
}

TEST(WorkDirCandidates, FollowTheEnvironmentGiven) {
  WorkDirEnv env;
  // With no XDG_RUNTIME_DIR given, the first candidate is built from this id:
  // /run/user/1000/vantrel.
  env.uid = 1000;
  env.home = "/home/u";
  auto c = WorkDirCandidates(env);
  ASSERT_EQ(3u, c.size());
  EXPECT_EQ("/run/user/1000/vantrel", c[0].path);
  EXPECT_EQ("/home/u/.cache/vantrel/work", c[1].path);
  EXPECT_EQ("/home/u/.local/share/vantrel/work", c[2].path);
  EXPECT_TRUE(c[1].write_test);
  EXPECT_FALSE(c[2].write_test);

  // A state folder goes in front of the others, so the count rises from 3 to 4 and the /run/user
  // path moves to index 1.
  env.state_directory = "/var/lib/vantrel";
  c = WorkDirCandidates(env);
  ASSERT_EQ(4u, c.size());
  EXPECT_EQ("/var/lib/vantrel/work", c[0].path);
  EXPECT_TRUE(c[0].write_test);
  EXPECT_EQ("/run/user/1000/vantrel", c[1].path);

  // HOME and the state folder are still set, yet the setting cuts the list from 4 to 1 and is used
  // without a suffix.
  env.work_dir_setting = "/srv/vantrel";
  c = WorkDirCandidates(env);
  ASSERT_EQ(1u, c.size());
  EXPECT_EQ("/srv/vantrel", c[0].path);

  EXPECT_EQ("/run/vantrel", FirstListedFolder("/run/vantrel:/run/other"));
  EXPECT_EQ("/run/vantrel", FirstListedFolder("/run/vantrel"));
}

TEST(AppDir, IsTheProgramFolderWithoutTrailingSeparator) {
  EXPECT_EQ("/opt/vantrel/bin", AppDir("/opt/vantrel/bin/vantrel"));
  // The cut falls on the leading slash and leaves "", so adding "/name" to the result still gives
  // a path in the root folder.
  EXPECT_EQ("", AppDir("/vantrel"));
}

}  // namespace
}  // namespace vantrel::workstation

namespace {

TEST(LocaleMonthNames, EnglishForThePlainLocaleAndTwelveNamesOtherwise) {
  // LC_ALL is the variable to change because it overrides LC_TIME and LANG.
  const char* old = std::getenv("LC_ALL");
  // Copied because a later setenv may invalidate the pointer getenv returned; |old| itself then
  // only tells whether the variable was set.
  const std::string saved = old ? old : "";
  ::setenv("LC_ALL", "C", 1);
  EXPECT_TRUE(vantrel::workstation::LocaleMonthNames().empty());
  ::setenv("LC_ALL", "C.UTF-8", 1);
  const auto names = vantrel::workstation::LocaleMonthNames();
  // Both outcomes are allowed, since this locale may be missing on a system: no names, or twelve
  // English ones.
  EXPECT_TRUE(names.empty() || (names.size() == 12 && names[2] == "March")) << names.size();
  ::setenv("LC_ALL", "xx_NOWHERE.UTF-8", 1);
  EXPECT_TRUE(vantrel::workstation::LocaleMonthNames().empty());
  // A variable that was not set is removed again, not left as an empty text.
  if (old) ::setenv("LC_ALL", saved.c_str(), 1); else ::unsetenv("LC_ALL");
}

// The pages are UTF-8 whatever character set the workstation's locale writes in.
TEST(LocaleMonthNames, ALatin1LocalesNamesComeInUtf8) {
  vantrel::test_support::TempDir dir;
  const std::string made = (dir.path() / "fr_FR.ISO-8859-1").string();
  // An output name with a slash makes localedef write the locale into that folder instead of the
  // system's locale store, so no special rights are needed.
  const std::string command = "localedef -i fr_FR -f ISO-8859-1 '" + made + "' > /dev/null 2>&1";
  if (std::system(command.c_str()) != 0 || !std::filesystem::exists(made))
    GTEST_SKIP() << "localedef cannot make a Latin-1 French locale here (no locales sources)";
  const char* old_all = std::getenv("LC_ALL");
  const char* old_path = std::getenv("LOCPATH");
  const std::string saved_all = old_all ? old_all : "";
  const std::string saved_path = old_path ? old_path : "";
  ::setenv("LOCPATH", dir.path().c_str(), 1);
  ::setenv("LC_ALL", "fr_FR.ISO-8859-1", 1);
  const auto names = vantrel::workstation::LocaleMonthNames();
  // Both variables are restored before the first ASSERT, since a failed one returns and would
  // leave the French locale to later tests.
  if (old_all) ::setenv("LC_ALL", saved_all.c_str(), 1); else ::unsetenv("LC_ALL");
  if (old_path) ::setenv("LOCPATH", saved_path.c_str(), 1); else ::unsetenv("LOCPATH");
  ASSERT_EQ(12u, names.size());
  EXPECT_EQ("janvier", names[0]);
  // In Latin-1 the é is the single byte E9; in UTF-8 it is C3 A9, so unconverted names would fail
  // here.
  EXPECT_EQ("f\xC3\xA9" "vrier", names[1]);
  // The literal must be split: c and e are hex digits and would otherwise be read as part of the
  // \xA9 escape.
  EXPECT_EQ("d\xC3\xA9" "cembre", names[11]);
}

}  // namespace
