#include "platform/ftp/scrub.h"

#include <gtest/gtest.h>

namespace vantrel::ftp {
namespace {

TEST(ScrubDialogueLine, HidesPasswords) {
  struct Case {
    const char* line;
    const char* want;
  };
  constexpr Case kCases[] = {
      {"PASS hunter2\r\n", "PASS ****"},
      {"pass hunter2", "PASS ****"},
      {"PASS", "PASS ****"},
      {"USER map\r\n", "USER map"},
      {"PASSIVE hunter2", "PASSIVE ****"},
      {"530 Login for hunter2hunter2 refused", "530 Login for ******** refused"},
      {"227 Entering Passive Mode (127,0,0,1,200,10).\r\n",
       "227 Entering Passive Mode (127,0,0,1,200,10)."},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(c.want, ScrubDialogueLine(c.line, "hunter2"));
  }
}

TEST(ScrubSecret, LeavesTextAloneWithoutASecret) {
  EXPECT_EQ("connect failed", ScrubSecret("connect failed", ""));
  EXPECT_EQ("a **** b ****", ScrubSecret("a pw b pw", "pw"));
}

}  // namespace
}  // namespace vantrel::ftp
