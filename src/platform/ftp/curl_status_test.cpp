#include "platform/ftp/curl_status.h"

#include <gtest/gtest.h>

namespace vantrel::ftp {
namespace {

// The same failure must read the same each time, or the log tells it at every retry.
TEST(WithoutTimings, DropsTheTimeAStepTook) {
  struct Case {
    const char* text;
    const char* want;
  };
  const Case kCases[] = {
      {"Failed to connect to 192.0.2.77 port 21 after 3067 ms: Couldn't connect to server",
       "Failed to connect to 192.0.2.77 port 21: Couldn't connect to server"},
      {"Connection timed out after 20001 milliseconds", "Connection timed out"},
      {"Operation timed out after 60000 milliseconds with 0 bytes received", "Operation timed out"},
      {"Operation timed out after 60001 milliseconds with 12 out of 99 bytes received", "Operation timed out"},
      {"Resolving timed out after 5 ms", "Resolving timed out"},
      // Not a time: kept.
      {"the server closed the line after 3 replies", "the server closed the line after 3 replies"},
      {"after 12", "after 12"},
      {" after  ms", " after  ms"},
      {"", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.want, WithoutTimings(c.text));
  }
}

}  // namespace
}  // namespace vantrel::ftp
