/*
 * Checks what remains of a line or message after scrubbing: the argument of PASS goes whatever it
 * is, other occurrences of the secret become four stars, and those inside a shown text stay.
 */
#include "platform/ftp/scrub.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace vantrel::ftp {
namespace {

TEST(ScrubDialogueLine, HidesPasswords) {
  struct Case {
    const char* line;
    const char* want;
  };
  // "PASSIVE" begins with the same four letters but no blank follows them, so its word stays and
  // just the secret after it is masked. Two secrets in a row give eight stars, one mask for each.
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

// The password is left where it stands inside what the reader sees anyway (the user name,
// the server's address): masked there, it would say what the password is.
TEST(ScrubSecret, LeavesThePasswordInsideWhatIsShownAnyway) {
  struct Case {
    const char* text;
    const char* secret;
    std::vector<std::string_view> shown;
    const char* want;
  };
  // With "login kxsite" shown, the first "kxsite" lies inside it and stays, while the second
  // stands alone and is masked. In the last row the empty shown text is skipped, and "sec" reaches
  // position 3 of 6, too short to cover "secret".
  const Case kCases[] = {
      {"the server refused user 'kxsite'", "kxsite", {"kxsite"}, "the server refused user 'kxsite'"},
      {"Failed to connect to 127.0.0.1 port 2121", "127", {"kx", "127.0.0.1", "2121"},
       "Failed to connect to 127.0.0.1 port 2121"},
      {"login kxsite failed: bad password kxsite", "kxsite", {"login kxsite"},
       "login kxsite failed: bad password ****"},
      {"USER kx", "kx", {"kx"}, "USER kx"},
      {"it said hunter2 to host-hunter2", "hunter2", {"host-hunter2"}, "it said **** to host-hunter2"},
      {"aaaa", "aa", {"a"}, "********"},
      {"secret", "secret", {"", "sec"}, "****"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.want, ScrubSecret(c.text, c.secret, c.shown));
  }
  // The shown texts must also reach the scrubbing through the dialogue function.
  EXPECT_EQ("USER kx", ScrubDialogueLine("USER kx\r\n", "kx", {"kx"}));
}

}  // namespace
}  // namespace vantrel::ftp
