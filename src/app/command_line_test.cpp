#include "app/command_line.h"

#include <vector>

#include <gtest/gtest.h>

#include "app/settings_file.h"

namespace vantrel::app {
namespace {

TEST(ParseCommandLine, ReadsEveryOptionAndRefusesOthers) {
  {
    const char* argv[] = {"vantrel", "--config", "/etc/v.ini", "--headless", "--once"};
    auto got = ParseCommandLine(5, argv);
    ASSERT_TRUE(got.ok());
    EXPECT_EQ("/etc/v.ini", got->config);
    EXPECT_TRUE(got->headless);
    EXPECT_TRUE(got->once);
    EXPECT_FALSE(got->help);
  }
  {
    const char* argv[] = {"vantrel", "--config=a.ini", "--help", "--version"};
    auto got = ParseCommandLine(4, argv);
    ASSERT_TRUE(got.ok());
    EXPECT_EQ("a.ini", got->config);
    EXPECT_TRUE(got->help && got->version);
  }
  struct Bad {
    std::vector<const char*> argv;
    const char* message;
  };
  const Bad kBad[] = {
      {{"vantrel", "--config"}, "--config needs a file name"},
      {{"vantrel", "--config="}, "--config needs a file name"},
      {{"vantrel", "--config", ""}, "--config needs a file name"},
      {{"vantrel", "--onse"}, "unknown option --onse (see --help)"},
      {{"vantrel", "--config", "--headless"}, "--config needs a file name, not the option --headless"},
      {{"vantrel", "--config", "a.ini", "--config=b.ini"}, "--config is given more than once"},
  };
  for (const Bad& b : kBad) {
    auto got = ParseCommandLine(static_cast<int>(b.argv.size()), b.argv.data());
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(b.message, got.status().message());
  }
}

TEST(HelpText, NamesTheFileAndEveryVariable) {
  const std::string help = HelpText();
  EXPECT_NE(std::string::npos, help.find("--config PATH  the settings file"));
  EXPECT_NE(std::string::npos, help.find("/etc/vantrel/vantrel.ini"));
  for (const SettingKey& key : SettingKeys()) {
    SCOPED_TRACE(key.name);
    EXPECT_NE(std::string::npos, help.find(EnvName(key.name)));
  }
  EXPECT_NE(std::string::npos, help.find("VANTREL_FEEDMAPPASS"));
}

}  // namespace
}  // namespace vantrel::app
