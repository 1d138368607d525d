#include "app/windows_config_lookup.h"

#include <set>

#include <gtest/gtest.h>

namespace vantrel::app {
namespace {

const std::vector<std::string> kProgramFiles = {"C:\\Program Files", "", "C:\\Program Files (x86)"};

TEST(FindWindowsSettingsFile, FollowsTheOrderOfItsPlace) {
  struct Case {
    const char* name;
    WindowsConfigLookup lookup;
    std::set<std::string> existing;
    std::string want;
    bool must_exist;
  };
  const std::string installed = "C:\\Program Files\\Vantrel";
  const std::string user = "C:\\Users\\ana\\AppData\\Roaming\\Vantrel\\vantrel.ini";
  const std::string machine = "C:\\ProgramData\\Vantrel\\vantrel.ini";
  auto lookup = [&](std::string option, std::string env, std::string dir) {
    return WindowsConfigLookup{option, env, "C:\\Users\\ana\\AppData\\Roaming", "C:\\ProgramData\\", dir,
                               kProgramFiles};
  };
  const Case kCases[] = {
      {"--config wins", lookup("D:\\my.ini", "E:\\env.ini", installed), {user, machine}, "D:\\my.ini", true},
      {"then VANTREL_CONFIG", lookup("", "E:\\env.ini", installed), {user, machine}, "E:\\env.ini", true},
      {"installed: the user's file", lookup("", "", installed), {user, machine}, user, false},
      {"installed: the machine's file", lookup("", "", installed), {machine}, machine, false},
      {"installed: none", lookup("", "", installed), {}, "", false},
      {"a copy beside the dispatch product", lookup("", "", "D:\\Korvex"), {user, machine}, "D:\\Korvex\\vantrel.ini",
       false},
      {"a folder only named like Program Files", lookup("", "", "C:\\Program Files Old\\Vantrel"), {user},
       "C:\\Program Files Old\\Vantrel\\vantrel.ini", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const ConfigPlace got =
        FindWindowsSettingsFile(c.lookup, [&](const std::string& path) { return c.existing.count(path) > 0; });
    EXPECT_EQ(c.want, got.path);
    EXPECT_EQ(c.must_exist, got.must_exist);
  }
  EXPECT_EQ(machine, WindowsMachineSettingsFile("C:\\ProgramData"));
}

TEST(RunsInstalledOnWindows, OnlyInsideAProgramFilesFolder) {
  struct Case {
    const char* dir;
    bool want;
  };
  const Case kCases[] = {
      {"C:\\Program Files\\Vantrel", true},
      {"c:/program files/vantrel", true},
      {"C:\\PROGRAM FILES (X86)\\Vantrel\\bin", true},
      {"C:\\Program Files", false},
      {"C:\\Program Files2\\Vantrel", false},
      {"D:\\Korvex", false},
      {"", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.dir);
    EXPECT_EQ(c.want, RunsInstalledOnWindows(c.dir, kProgramFiles));
  }
}

}  // namespace
}  // namespace vantrel::app
