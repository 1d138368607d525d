/*
 * Checks which names pass as plain file names, and that the side names made from a good name
 * differ from it and from each other and pass the same check.
 */
#include "platform/ftp/remote_name.h"

#include <gtest/gtest.h>

namespace vantrel::ftp {
namespace {

TEST(CheckRemoteName, AcceptsOnlyPlainFileNames) {
  struct Case {
    std::string name;
    bool ok;
  };
  // The name with a NUL inside is built with its length of 3; from the bare literal the string
  // would end at the NUL, leave "x" and be accepted.
  const Case kCases[] = {
      {"KXDEMOrecent.htm", true},
      {"KXDEMOback.gif", true},
      {".htaccess", true},
      {"a..b", true},
      {"name with blanks.htm", true},
      {"", false},
      {".", false},
      {"..", false},
      {"../x.htm", false},
      {"sub/x.htm", false},
      {"/x.htm", false},
      {"..\\x.htm", false},
      {"x\r\nDELE y", false},
      {std::string("x\0y", 3), false},
      {"tab\there", false},
      {"del\x7f", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const Status status = CheckRemoteName(c.name);
    EXPECT_EQ(c.ok, status.ok()) << status.message();
    // The code is compared for refused names alone, as an accepted one carries no error.
    if (!c.ok) {
      EXPECT_EQ(ErrorCode::kInvalidInput, status.code());
    }
  }
}

TEST(TempNameFor, IsFixedPerNameAndDistinctFromIt) {
  EXPECT_EQ(TempNameFor("KXrecent.htm"), TempNameFor("KXrecent.htm"));
  EXPECT_NE(TempNameFor("KXrecent.htm"), TempNameFor("KXopen.htm"));
  EXPECT_NE("KXrecent.htm", TempNameFor("KXrecent.htm"));
  // The two side names can exist on the server at the same time, so they must not collide.
  EXPECT_NE(TempNameFor("KXrecent.htm"), BackupNameFor("KXrecent.htm"));
  EXPECT_TRUE(CheckRemoteName(TempNameFor("KXrecent.htm")).ok());
  EXPECT_TRUE(CheckRemoteName(BackupNameFor("KXrecent.htm")).ok());
}

}  // namespace
}  // namespace vantrel::ftp
