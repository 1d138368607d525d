/*
 * Tests how the Windows working folder is chosen, using real folders that carry real access lists,
 * along with the path rules and machine queries beside it. MakeShape puts a folder, a file or
 * nothing where the first candidate goes, and GetWindowsWorkDir then runs on variables that all
 * point below a temporary folder. A refused shape is checked twice: by the fall back to the second
 * candidate, then by the error text when the same path is the setting and nothing else may be
 * tried. The candidate and AppDir tests compare path texts and need no folders on the disk.
 */
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/win32/account_security.h"
#include "platform/win32/wide_text.h"
#include "platform/workstation/windows_workstation.h"
#include "support/test_support.h"

namespace vantrel::workstation {
namespace {
namespace fs = std::filesystem;

// How a candidate folder looks before the test; what PrepareUserFolder and the write test
// must make of it.
enum class Shape { kMissing, kPrivate, kEveryoneWrites, kEveryoneReads, kWriteBlocked, kFile };

// Gives |sddl|'s access list to |path|, in place of what it inherited.
void SetAccessList(const fs::path& path, const wchar_t* sddl) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ASSERT_TRUE(::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, nullptr));
  BOOL present = FALSE;
  BOOL defaulted = FALSE;
  PACL dacl = nullptr;
  // |dacl| points into |descriptor|, so the descriptor may be freed only after the list has been
  // applied.
  ASSERT_TRUE(::GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted));
  // The call takes a writable name pointer, so it gets a copy of the path's text.
  std::wstring wide = path.wstring();
  // The PROTECTED flag cuts inheritance; without it the parent folder's entries would be merged in
  // and the shape would depend on where the temporary folder lies.
  const DWORD set = ::SetNamedSecurityInfoW(wide.data(), SE_FILE_OBJECT,
                                            DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                            nullptr, nullptr, dacl, nullptr);
  ::LocalFree(descriptor);
  // Checked after LocalFree, because a failed ASSERT returns at once and would skip the release.
  ASSERT_EQ(static_cast<DWORD>(ERROR_SUCCESS), set);
}

void MakeShape(const fs::path& path, Shape shape) {
  switch (shape) {
    case Shape::kMissing:
      break;
    case Shape::kPrivate:
      fs::create_directories(path);
      // Owner (the user), the system and the administrators.
      SetAccessList(path, L"D:P(A;OICI;FA;;;OW)(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)");
      break;
    case Shape::kEveryoneWrites:
      fs::create_directories(path);
      // WD is Everyone and FA full access, so other accounts get the write right that must cause
      // the refusal.
      SetAccessList(path, L"D:P(A;OICI;FA;;;OW)(A;OICI;FA;;;WD)");
      break;
    case Shape::kEveryoneReads:
      fs::create_directories(path);
      // Differs from the case above only in FR (read) for Everyone, which shows that reading by
      // others is accepted.
      SetAccessList(path, L"D:P(A;OICI;FA;;;OW)(A;OICI;FR;;;WD)");
      break;
    case Shape::kWriteBlocked:
      // A folder where the test file should go.
      fs::create_directories(path / "test.txt");
      break;
    case Shape::kFile:
      // Only the parents are made: an ofstream creates no folders, and the last name must stay
      // free for the file.
      fs::create_directories(path.parent_path());
      std::ofstream(path) << "x";
      break;
  }
}

TEST(GetWindowsWorkDir, TakesTheFirstUsableCandidate) {
  struct Case {
    const char* name;
    Shape shape;
    bool usable;
    // Looked for only when |usable| is false; the other rows leave it empty.
    const char* message_part;
  };
  const Case kCases[] = {
      {"missing folder is created", Shape::kMissing, true, ""},
      {"private folder", Shape::kPrivate, true, ""},
      {"folder others may read", Shape::kEveryoneReads, true, ""},
      {"folder everyone may write to", Shape::kEveryoneWrites, false, "may be written by other users (Everyone)"},
      {"test file cannot be written", Shape::kWriteBlocked, false, "cannot write"},
      {"a file in its place", Shape::kFile, false, "is not a folder"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Made anew for each row, so no folder or access list carries over to the next.
    test_support::TempDir tmp("vantrel-ws");
    WindowsWorkDirEnv env;
    env.local_app_data = (tmp.path() / "local").string();
    env.temp = (tmp.path() / "temp").string();
    // Results are compared as text, so this must be spelled just as the candidate is built,
    // backslashes included.
    const std::string first = env.local_app_data + "\\Vantrel\\work";
    MakeShape(fs::u8path(first), c.shape);

    Result<std::string> got = GetWindowsWorkDir(env);
    ASSERT_TRUE(got.ok()) << got.status().message();
    if (c.usable) {
      EXPECT_EQ(first, *got);
      // The test never creates the temp base, so its presence would mean the second candidate was
      // tried.
      EXPECT_FALSE(fs::exists(fs::u8path(env.temp))) << "second candidate touched";
      EXPECT_FALSE(fs::exists(fs::u8path(*got) / "test.txt"));
    } else {
      EXPECT_EQ(env.temp + "\\Vantrel\\work", *got);
      WindowsWorkDirEnv alone = env;
      // The setting is used alone, so the refusal is returned instead of being hidden by the
      // second candidate.
      alone.work_dir_setting = first;
      Result<std::string> refused = GetWindowsWorkDir(alone);
      ASSERT_FALSE(refused.ok());
      EXPECT_NE(std::string::npos, refused.status().message().find(c.message_part)) << refused.status().message();
      EXPECT_NE(std::string::npos, refused.status().message().find(first)) << refused.status().message();
    }
  }
}

// A folder the program makes belongs to the user, and no other account may write to it;
// its access list is its own (on Windows; Wine derives access lists from the Unix modes).
TEST(PrepareUserFolder, MakesAFolderOfTheUserAlone) {
  test_support::TempDir tmp("vantrel-ws");
  const fs::path folder = tmp.path() / "Vantrel";
  ASSERT_TRUE(PrepareUserFolder(folder.string()).ok());
  // Read back from the folder itself, so the check does not rest on the Status that
  // PrepareUserFolder returned.
  auto facts = win32::ReadAccessFacts(folder.string(), win32::kWriteRights);
  ASSERT_TRUE(facts.ok()) << facts.status().message();
  EXPECT_TRUE(facts->owner_is_user) << facts->owner;
  EXPECT_TRUE(facts->others.empty()) << win32::JoinNames(facts->others);
  EXPECT_TRUE(PrepareUserFolder(folder.string()).ok()) << "an existing folder of the user is taken as it is";
}

TEST(WindowsWorkDirCandidates, FollowTheFoldersGiven) {
  WindowsWorkDirEnv env;
  env.local_app_data = "C:\\Users\\ana\\AppData\\Local";
  // Ends in a separator on purpose: the expected path below has a single one between Temp and
  // Vantrel.
  env.temp = "C:\\Users\\ana\\AppData\\Local\\Temp\\";
  auto c = WindowsWorkDirCandidates(env);
  ASSERT_EQ(2u, c.size());
  EXPECT_EQ("C:\\Users\\ana\\AppData\\Local\\Vantrel\\work", c[0].path);
  EXPECT_EQ("C:\\Users\\ana\\AppData\\Local\\Temp\\Vantrel\\work", c[1].path);
  EXPECT_TRUE(c[0].write_test && c[1].write_test);
  // The lock folder is the parent of the first candidate's work folder.
  EXPECT_EQ("C:\\Users\\ana\\AppData\\Local\\Vantrel", WindowsLockFolder(env));

  env.local_app_data.clear();
  c = WindowsWorkDirCandidates(env);
  ASSERT_EQ(1u, c.size());
  EXPECT_EQ("C:\\Users\\ana\\AppData\\Local\\Temp\\Vantrel", WindowsLockFolder(env));

  // The temp folder is still set here, yet the setting leaves one candidate, taken as written with
  // no Vantrel\work added.
  env.work_dir_setting = "D:\\Vantrel";
  c = WindowsWorkDirCandidates(env);
  ASSERT_EQ(1u, c.size());
  EXPECT_EQ("D:\\Vantrel", c[0].path);

  // With every variable empty there is no candidate, which must be an error and not an empty path.
  EXPECT_FALSE(GetWindowsWorkDir(WindowsWorkDirEnv{}).ok());
}

TEST(AppDir, IsTheProgramFolderWithoutTrailingSeparator) {
  struct Case {
    const char* program;
    const char* want;
  };
  // The text is cut at the last backslash: a program in a drive's root gives "C:", and a bare file
  // name gives "".
  const Case kCases[] = {
      {"C:\\Program Files\\Vantrel\\vantrel.exe", "C:\\Program Files\\Vantrel"},
      {"C:\\vantrel.exe", "C:"},
      {"\\\\server\\share\\Vantrel\\vantrel.exe", "\\\\server\\share\\Vantrel"},
      {"vantrel.exe", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.program);
    EXPECT_EQ(c.want, AppDir(c.program));
  }
}

TEST(Workstation, NamesThisMachineAndItsLocalesMonths) {
  EXPECT_FALSE(NetUserName().empty());
  EXPECT_FALSE(NetComputerName().empty());
  const std::string program = ProgramFilePath();
  EXPECT_TRUE(program.ends_with(".exe")) << program;
  EXPECT_TRUE(fs::exists(fs::u8path(program))) << program;
  // The names depend on the user's locale, so only their number and that none is empty can be
  // checked.
  const auto months = LocaleMonthNames();
  ASSERT_EQ(12u, months.size());
  for (const auto& name : months) EXPECT_FALSE(name.empty());
}

}  // namespace
}  // namespace vantrel::workstation
