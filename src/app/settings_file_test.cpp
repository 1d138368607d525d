#include "app/settings_file.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace vantrel::app {
namespace {
namespace fs = std::filesystem;

using test_support::ReadFile;

class SettingsFileTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& text, fs::perms perms = fs::perms::owner_read | fs::perms::owner_write) {
    const std::string path = dir_ + "/vantrel.ini";
    std::ofstream(path, std::ios::binary) << text;
    fs::permissions(path, perms);
    return path;
  }
  test_support::TempDir folder_{"vantrel-ini"};
  std::string dir_ = folder_.path().string();
};

TEST_F(SettingsFileTest, ReadsTheVantrelSectionAndTheEnvironmentWins) {
  const std::string path = Write(
      "\xEF\xBB\xBF; sample\r\n"
      "[Other] ; not ours\r\n"
      "FeedHost = ignored.example\r\n"
      "[Vantrel]  # ours\r\n"
      "DispatchDir = data\r\n"
      "feedhost = ftp://feed.example:2121/\r\n"
      "FeedMapUser=map\r\n"
      "FeedMapPass = \"s3cret pass\"\r\n"
      "PasswordShift = 100\r\n"
      "ConnectTimeout = 5\r\n"
      "Colour = blue\r\n");
  const Environment env = {{"VANTREL_FEEDMAPUSER", "envmap"}, {"VANTREL_WORKDIR", "w"}};
  auto got = ReadSettings(path, true, env, "/opt/vantrel", "/home/u");
  ASSERT_TRUE(got.ok()) << got.status().message();
  const shell::Settings& s = got->settings;
  EXPECT_EQ(dir_ + "/data", s.DispatchDir);
  EXPECT_EQ("ftp://feed.example:2121/", s.FeedHost);
  EXPECT_EQ("envmap", s.FeedMapUser);
  EXPECT_EQ("s3cret pass", s.FeedMapPass);
  EXPECT_EQ(100, s.PasswordShift);
  EXPECT_EQ(5, s.ConnectTimeout);
  EXPECT_EQ(60, s.ReplyTimeout);
  EXPECT_EQ("/home/u/w", s.WorkDir);
  EXPECT_EQ("http://www.example.org/vantrel", s.PublicSiteAddress);
  EXPECT_EQ("http://maps.google.com", s.MapServiceAddress);
  ASSERT_EQ(1u, got->warnings.size());
  EXPECT_EQ(path + ":11: unknown setting ignored", got->warnings[0]);
}

// "--config vantrel.ini": the folders in it are taken from the current folder, as with
// "./vantrel.ini". Left relative, the map's network link named a folder Google Earth
// resolved against the link's own place.
TEST_F(SettingsFileTest, AFileNamedWithoutAFolderIsInTheCurrentFolder) {
  Write("[Vantrel]\nDispatchDir = data\nWorkDir = w\n");
  const fs::path before = fs::current_path();
  fs::current_path(dir_);
  auto got = ReadSettings("vantrel.ini", true, {}, "/p", dir_);
  fs::current_path(before);
  ASSERT_TRUE(got.ok()) << got.status().message();
  EXPECT_EQ(dir_ + "/data", got->settings.DispatchDir);
  EXPECT_EQ(dir_ + "/w", got->settings.WorkDir);
}

// The example file says "empty: 10 x ReplyTimeout": a number left empty is not set.
TEST_F(SettingsFileTest, ANumberLeftEmptyKeepsItsDefault) {
  auto got = ReadSettings(Write("[Vantrel]\nSessionTimeout = 30\nSessionTimeout =\nReplyTimeout = \"\"\n"), true,
                          {{"VANTREL_CONNECTTIMEOUT", ""}}, "/p", "/");
  ASSERT_TRUE(got.ok()) << got.status().message();
  const shell::Settings defaults;
  EXPECT_EQ(defaults.SessionTimeout, got->settings.SessionTimeout);
  EXPECT_EQ(defaults.ReplyTimeout, got->settings.ReplyTimeout);
  EXPECT_EQ(defaults.ConnectTimeout, got->settings.ConnectTimeout);
}

TEST_F(SettingsFileTest, WarnsWhenOthersCanReadASecretButNeverShowsIt) {
  const std::string text = "[Vantrel]\nFeedSitePass = hunter2\n";
  const auto shared = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                      fs::perms::others_read;
  auto got = ReadSettings(Write(text, shared), true, {}, "/p", "/");
  ASSERT_TRUE(got.ok());
  ASSERT_EQ(1u, got->warnings.size());
  EXPECT_NE(std::string::npos, got->warnings[0].find("can be read by other users"));
  EXPECT_EQ(std::string::npos, got->warnings[0].find("hunter2"));

  got = ReadSettings(Write(text), true, {}, "/p", "/");
  ASSERT_TRUE(got.ok());
  EXPECT_TRUE(got->warnings.empty());
  got = ReadSettings(Write("[Vantrel]\nFeedHost = x\n", shared), true, {}, "/p", "/");
  ASSERT_TRUE(got.ok());
  EXPECT_TRUE(got->warnings.empty()) << "no secret, no warning";
  // A password in a section that is not used, or before the first, is read just the same.
  for (const char* elsewhere : {"[Vantrel]\nFeedHost = x\n[Feed]\nFeedMapPass = hunter2\n",
                                "FeedMapPass = hunter2\n[Vantrel]\nFeedHost = x\n"}) {
    SCOPED_TRACE(elsewhere);
    got = ReadSettings(Write(elsewhere, shared), true, {}, "/p", "/");
    ASSERT_TRUE(got.ok());
    const bool warned = std::any_of(got->warnings.begin(), got->warnings.end(), [](const std::string& w) {
      return w.find("holds a password and can be read by other users") != std::string::npos;
    });
    EXPECT_TRUE(warned);
  }
}

TEST_F(SettingsFileTest, RefusesWhatCannotBeUsed) {
  struct Case {
    std::string text;
    Environment env;
    const char* message_part;
  };
  const Case kCases[] = {
      {"[Vantrel]\nConnectTimeout = soon\n", {}, "vantrel.ini:2: ConnectTimeout must be a whole number"},
      // Saved by a Windows editor as "Unicode", with and without its byte-order mark.
      {std::string("\xFF\xFE[\0V\0a\0n\0]\0\r\0\n\0", 16), {}, "is not UTF-8 text (UTF-16?): save it as UTF-8"},
      {std::string("[\0V\0]\0\r\0\n\0", 10), {}, "is not UTF-8 text (UTF-16?): save it as UTF-8"},
      {"[Vantrel]\nReplyTimeout = 0\n", {}, "ReplyTimeout must be a whole number from 1 to 3600"},
      {"[Vantrel]\nFeedHost\n", {}, "vantrel.ini:2: expected KEY = VALUE"},
      {"[Vantrel\n", {}, "unclosed section"},
      {"[Vantrel] main\n", {}, "vantrel.ini:1: unclosed section name"},
      {"", {{"VANTREL_PASSWORDSHIFT", "x"}}, "VANTREL_PASSWORDSHIFT: PasswordShift must be"},
      {"[Vantrel]\nFeedMapPass = \"s3cret\n", {}, "vantrel.ini:2: the value of FeedMapPass has no closing double quote"},
      {"[Vantrel]\nFeedMapUser = \"\n", {}, "vantrel.ini:2: the value of FeedMapUser has no closing double quote"},
      {std::string("[Vantrel]\nDispatchDir = /srv/d\0junk\n", 31), {}, "vantrel.ini:2: the line holds a NUL character"},
      {"[Vantrel]\nFeedMapPass: s3 = \"cret\n", {}, "vantrel.ini:2: the value of FeedMapPass... has no closing double quote"},
      {"[Vantrel]\nFeedHost = sftp://map:s3cret@feed.example/\n", {},
       "vantrel.ini:2: FeedHost: Vantrel cannot upload with \"sftp://\" (use ftp://, ftps://, file:// or a bare host name)"},
      {"[Vantrel]\nFeedHost = http://feed.example/\n", {}, "cannot upload with \"http://\""},
      {"", {{"VANTREL_FEEDHOST", "scp://feed.example"}}, "VANTREL_FEEDHOST: FeedHost: Vantrel cannot upload with \"scp://\""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    auto got = ReadSettings(Write(c.text), true, c.env, "/p", "/");
    ASSERT_FALSE(got.ok());
    EXPECT_NE(std::string::npos, got.status().message().find(c.message_part)) << got.status().message();
    EXPECT_EQ(std::string::npos, got.status().message().find("s3cret")) << got.status().message();
  }
}

TEST_F(SettingsFileTest, TakesEveryFeedServerFormItUploadsWith) {
  for (const char* host : {"ftp://feed.example/", "FTPS://feed.example:990/dir", "file:///srv/feed",
                           "feed.example", "feed.example:2121", ""}) {
    SCOPED_TRACE(host);
    auto got = ReadSettings(Write(std::string("[Vantrel]\nFeedHost = ") + host + "\n"), true, {}, "/p", "/");
    ASSERT_TRUE(got.ok()) << got.status().message();
    EXPECT_EQ(host, got->settings.FeedHost);
  }
}

TEST_F(SettingsFileTest, SaysWhichSettingsAreNotUsed) {
  struct Case {
    const char* name;
    const char* text;
    const char* warning;  // nullptr: none
  };
  const Case kCases[] = {
      {"no section at all", "FeedHost = feed.example\n",
       "has no [Vantrel] section: none of its settings are used"},
      {"only another section", "[Other]\nFeedHost = feed.example\n",
       "has no [Vantrel] section: none of its settings are used"},
      {"settings before the section", "; settings\nFeedHost = feed.example\n[Vantrel]\nFeedMapUser = map\n",
       "vantrel.ini:2: settings before the first section are ignored: put them under [Vantrel]"},
      {"comments only", "; nothing yet\n\n", nullptr},
      {"a misspelt password key", "[Vantrel]\nFeedMapPas = x\n",
       "vantrel.ini:2: unknown setting \"FeedMapPas\" ignored (did you mean FeedMapPass?)"},
      {"a misspelt folder key", "[Vantrel]\ndispatchdirr = /srv\n",
       "vantrel.ini:2: unknown setting \"dispatchdirr\" ignored (did you mean DispatchDir?)"},
      {"swapped letters", "[Vantrel]\nRelpyTimeout = 5\n", "(did you mean ReplyTimeout?)"},
      // Nothing like a key is not shown: it may be a password on a line of its own.
      {"nothing near", "[Vantrel]\nColour = blue\n", "vantrel.ini:2: unknown setting ignored"},
      {"a password on a line of its own", "[Vantrel]\nFeedMapPass =\nc2VjcmV0LXB3ZA==\n",
       "vantrel.ini:3: unknown setting ignored"},
      {"a key with a space", "[Vantrel]\nFeed Host = x\n",
       "vantrel.ini:2: unknown setting \"Feed Host\" ignored (did you mean FeedHost?)"},
      {"a key with an escape sequence", "[Vantrel]\nA\x1B[2J = 1\n", "vantrel.ini:2: unknown setting ignored"},
      {"a key with an escape sequence near a key", "[Vantrel]\nFeedHost\x1B[2J = 1\n",
       "vantrel.ini:2: unknown setting \"FeedHost...\" ignored (did you mean FeedHost?)"},
      // A colon for "=": the password's own "=" padding makes the line look like a setting.
      {"a password after a colon", "[Vantrel]\nFeedMapPass: c2VjcmV0LXB3ZA==\n",
       "vantrel.ini:2: unknown setting \"FeedMapPass...\" ignored (did you mean FeedMapPass?): a setting is NAME = VALUE"},
      // Set twice, also in a second [Vantrel] section and in another case: the later wins.
      {"a setting set again", "[Vantrel]\nDispatchDir = /srv/a\n; mine\n[Vantrel]\ndispatchdir = /srv/b\n",
       "vantrel.ini:5: DispatchDir is set again (also on line 2); this later value is the one used"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto got = ReadSettings(Write(c.text), true, {}, "/p", "/");
    ASSERT_TRUE(got.ok()) << got.status().message();
    if (c.warning == nullptr) {
      EXPECT_TRUE(got->warnings.empty());
      continue;
    }
    ASSERT_EQ(1u, got->warnings.size());
    EXPECT_NE(std::string::npos, got->warnings[0].find(c.warning)) << got->warnings[0];
  }
  auto got = ReadSettings(Write("FeedHost = feed.example\n[Vantrel]\nFeedMapUser = map\n"), true, {}, "/p", "/");
  ASSERT_TRUE(got.ok());
  EXPECT_EQ("", got->settings.FeedHost);
  EXPECT_EQ("map", got->settings.FeedMapUser);
  got = ReadSettings(Write("[Vantrel]\nDispatchDir = /srv/a\nDispatchDir = /srv/b\n"), true, {}, "/p", "/");
  ASSERT_TRUE(got.ok());
  EXPECT_EQ("/srv/b", got->settings.DispatchDir);
}

TEST_F(SettingsFileTest, SaysWhichEnvironmentVariablesLookMisspelt) {
  const Environment env = {{"VANTREL_REPLYTIMOUT", "abc"},
                           {"VANTREL_ReplyTimeout", "5"},
                           {"VANTREL_CONFIG", "/etc/vantrel/vantrel.ini"},
                           {"VANTREL_SHARED_DIR", "/work/shared"},
                           {"VANTREL_CONFG", "/etc/vantrel/vantrel.ini"},
                           {"VANTREL_CONFIG_FILE", "/etc/vantrel/vantrel.ini"},
                           {"VANTREL_STALLTIMEOUT", "7"}};
  auto got = ReadSettings("", false, env, "/opt/vantrel", "/");
  ASSERT_TRUE(got.ok()) << got.status().message();
  EXPECT_EQ(7, got->settings.StallTimeout);
  EXPECT_EQ(60, got->settings.ReplyTimeout);
  EXPECT_EQ((std::vector<std::string>{
                "environment variable VANTREL_CONFG is not one Vantrel reads and is ignored (did you "
                "mean VANTREL_CONFIG?)",
                "environment variable VANTREL_CONFIG_FILE is not one Vantrel reads and is ignored (did "
                "you mean VANTREL_CONFIG?)",
                "environment variable VANTREL_REPLYTIMOUT is not a setting and is ignored (did you "
                "mean VANTREL_REPLYTIMEOUT?)",
                "environment variable VANTREL_ReplyTimeout is not a setting and is ignored (did you "
                "mean VANTREL_REPLYTIMEOUT?)"}),
            got->warnings);
}

// The process environment as each system names it: letter case counts on Linux, not on
// Windows, where Vantrel_ReplyTimeout is the variable VANTREL_REPLYTIMEOUT.
TEST_F(SettingsFileTest, TakesTheEnvironmentsNamesAsTheSystemDoes) {
  std::string entries[] = {"VANTREL_STALLTIMEOUT=7", "Vantrel_ReplyTimeout=5", "=C:=C:\\dispatch",
                           "PATH=/usr/bin", "vantrel_config", "VANTREL_WORKDIR=a=b"};
  std::vector<char*> envp;
  for (std::string& entry : entries) envp.push_back(entry.data());
  envp.push_back(nullptr);
  EXPECT_EQ((Environment{{"VANTREL_STALLTIMEOUT", "7"}, {"VANTREL_WORKDIR", "a=b"}}),
            ProgramEnvironment(envp.data()));
  const Environment windows = ProgramEnvironment(envp.data(), true);
  EXPECT_EQ((Environment{{"VANTREL_STALLTIMEOUT", "7"}, {"VANTREL_REPLYTIMEOUT", "5"}, {"VANTREL_WORKDIR", "a=b"}}),
            windows);
  auto got = ReadSettings("", false, windows, "/opt/vantrel", "/");
  ASSERT_TRUE(got.ok()) << got.status().message();
  EXPECT_EQ(5, got->settings.ReplyTimeout);
  EXPECT_TRUE(got->warnings.empty());
}

TEST_F(SettingsFileTest, NoFileAndNoDefaultFolderLeaveDispatchDirEmpty) {
  auto got = ReadSettings("", false, {{"VANTREL_FEEDHOST", "feed.example"}}, "", "/");
  ASSERT_TRUE(got.ok());
  EXPECT_FALSE(got->file_found);
  EXPECT_EQ("", got->settings.DispatchDir);
  EXPECT_EQ("feed.example", got->settings.FeedHost);
}

TEST_F(SettingsFileTest, AMissingFileIsAnErrorOnlyWhenNamed) {
  const std::string missing = dir_ + "/none.ini";
  auto got = ReadSettings(missing, false, {}, "/opt/vantrel", "/");
  ASSERT_TRUE(got.ok());
  EXPECT_FALSE(got->file_found);
  EXPECT_EQ("/opt/vantrel", got->settings.DispatchDir);
  EXPECT_EQ("", got->settings.FeedHost);
  EXPECT_EQ(Z5Common32::kDefaultPasswordShift, got->settings.PasswordShift);

  got = ReadSettings(missing, true, {}, "/opt/vantrel", "/");
  ASSERT_FALSE(got.ok());
  EXPECT_EQ("settings file not found: " + missing, got.status().message());

  // A folder is no settings file, named or not: it would read as an empty one.
  for (const bool named : {true, false}) {
    got = ReadSettings(dir_, named, {}, "/opt/vantrel", "/");
    ASSERT_FALSE(got.ok());
    EXPECT_EQ("the settings file " + dir_ + " is a folder", got.status().message());
  }
}

// The example settings file of the package: read as it is it sets only DispatchDir; with
// every commented setting switched on, every key is there, spelt right, with a usable value.
TEST_F(SettingsFileTest, TheExampleFileNamesEveryKeyWithItsDefault) {
  struct Case {
    const char* file;
    const char* dispatch_dir;  // the end of DispatchDir as read here
  };
  const Case kCases[] = {{"/packaging/vantrel.ini", "/srv/korvex"},
                         {"/packaging/windows/vantrel.ini", "C:\\Korvex"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.file);
    const std::string example = ReadFile(std::string(VANTREL_SOURCE_DIR) + c.file);
    ASSERT_FALSE(example.empty());
    auto got = ReadSettings(Write(example), true, {}, "/p", "/");
    ASSERT_TRUE(got.ok()) << got.status().message();
    EXPECT_TRUE(got->warnings.empty()) << got->warnings[0];
    EXPECT_TRUE(got->settings.DispatchDir.ends_with(c.dispatch_dir)) << got->settings.DispatchDir;

    std::string switched_on;
    std::istringstream lines(example);
    for (std::string line; std::getline(lines, line);) {
      // "; Key = value" or "; Key =": a commented setting, not a comment in words.
      const auto equals = line.find(" =");
      const bool setting = line.rfind("; ", 0) == 0 && equals != std::string::npos &&
                           line.find(' ', 2) == equals &&
                           (equals + 2 == line.size() || line[equals + 2] == ' ');
      switched_on += (setting ? line.substr(2) : line) + "\n";
    }
    for (const SettingKey& key : SettingKeys()) {
      SCOPED_TRACE(key.name);
      EXPECT_NE(std::string::npos, switched_on.find(std::string("\n") + key.name + " =")) << switched_on;
    }
    got = ReadSettings(Write(switched_on), true, {}, "/p", "/");
    ASSERT_TRUE(got.ok()) << got.status().message();
    EXPECT_TRUE(got->warnings.empty()) << got->warnings[0];
    const shell::Settings defaults;
    EXPECT_EQ(defaults.PublicSiteAddress, got->settings.PublicSiteAddress);
    EXPECT_EQ(defaults.PasswordShift, got->settings.PasswordShift);
    EXPECT_EQ(defaults.ReplyTimeout, got->settings.ReplyTimeout);
  }
}

}  // namespace
}  // namespace vantrel::app
