#include "app/config_lookup.h"

#include <set>

#include <gtest/gtest.h>

namespace vantrel::app {
namespace {

TEST(FindSettingsFile, FollowsTheOrderOfItsPlace) {
  struct Case {
    const char* name;
    ConfigLookup lookup;
    std::set<std::string> files;  // what exists
    const char* want_path;
    bool want_must_exist;
  };
  const std::set<std::string> all = {"/home/u/.config/vantrel/vantrel.ini", "/x/vantrel/vantrel.ini",
                                     "/etc/vantrel/vantrel.ini", "/usr/bin/vantrel.ini"};
  const Case kCases[] = {
      {"--config first", {"/a.ini", "/b.ini", "", "/home/u", "/usr/bin"}, all, "/a.ini", true},
      {"then VANTREL_CONFIG", {"", "/b.ini", "", "/home/u", "/usr/bin"}, all, "/b.ini", true},
      {"installed: the user's folder", {"", "", "", "/home/u", "/usr/bin"}, all,
       "/home/u/.config/vantrel/vantrel.ini", false},
      {"installed: XDG_CONFIG_HOME wins over HOME", {"", "", "/x", "/home/u", "/usr/bin"}, all,
       "/x/vantrel/vantrel.ini", false},
      {"installed: the system's folder", {"", "", "", "/home/u", "/usr/bin"}, {"/etc/vantrel/vantrel.ini"},
       "/etc/vantrel/vantrel.ini", false},
      {"installed without a home", {"", "", "", "", "/usr/bin"}, all, "/etc/vantrel/vantrel.ini", false},
      {"installed: never the program's folder", {"", "", "", "/home/u", "/usr/bin"}, {"/usr/bin/vantrel.ini"},
       "", false},
      {"unpacked into a scratch root", {"", "", "", "", "/tmp/r/usr/bin"}, {"/tmp/r/etc/vantrel/vantrel.ini"},
       "/tmp/r/etc/vantrel/vantrel.ini", false},
      {"installed under /usr/local", {"", "", "", "", "/usr/local/bin"}, {"/usr/local/etc/vantrel/vantrel.ini"},
       "/usr/local/etc/vantrel/vantrel.ini", false},
      {"build folder", {"", "", "", "/home/u", "/src/vantrel/build/src/app"}, all,
       "/src/vantrel/build/src/app/vantrel.ini", false},
      {"own folder beside the database", {"", "", "", "/home/u", "/srv/korvex"}, {},
       "/srv/korvex/vantrel.ini", false},
      {"own folder: VANTREL_CONFIG still counts", {"", "/b.ini", "", "", "/srv/korvex"}, {}, "/b.ini", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const ConfigPlace got =
        FindSettingsFile(c.lookup, [&](const std::string& path) { return c.files.count(path) > 0; });
    EXPECT_EQ(c.want_path, got.path);
    EXPECT_EQ(c.want_must_exist, got.must_exist);
  }
}

TEST(RunsInstalled, OnlyFromABinFolder) {
  EXPECT_TRUE(RunsInstalled("/usr/bin"));
  EXPECT_TRUE(RunsInstalled("/usr/local/sbin"));
  EXPECT_FALSE(RunsInstalled("/srv/korvex"));
  EXPECT_FALSE(RunsInstalled("/home/u/vantrel/build/src/app"));
  EXPECT_FALSE(RunsInstalled("/opt/binaries"));
}

}  // namespace
}  // namespace vantrel::app
