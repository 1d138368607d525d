/*
 * Checks LogTextOfStatus against a table of status texts and the log lines expected for them. One
 * loop runs the rows independently, so their order does not matter. Besides the known texts, the
 * rows hold near misses such as "Handling 8" and "Handling 2x", which must come back unchanged.
 */
#include "platform/console/status_log_text.h"

#include <gtest/gtest.h>

namespace vantrel::console {
namespace {

TEST(LogTextOfStatus, SaysWhichPagesAndLeavesOutProgress) {
  struct Case {
    const char* status;
    const char* want;  // nullptr: not logged
  };
  const Case kCases[] = {
      {"Connecting...", "Update cycle started: connecting to the servers"},
      {"Handling 1",
       "Updating the frame set, banner, menus, start page, map, history and type menu pages and the "
       "background picture (slot 1)"},
      {"Handling 2", "Updating the recent incidents page (slot 2)"},
      {"Handling 3", "Updating the open incidents page (slot 3)"},
      {"Handling 4", "Updating the incident pages by type and the statistics page (slot 4)"},
      {"Handling 5", "Updating the twelve month pages (slot 5)"},
      {"Handling 6", "Updating the calendar-year summary page (slot 6)"},
      {"Handling 7", "Updating the resource status page (slot 7)"},
      {"Handling 5 Month 3", nullptr},
      {"Handling 5 Month 12", nullptr},
      {"Ready", nullptr},
      {"Finishing...", nullptr},
      {"Ready...", "Update cycle finished"},
      {"Handling 8", "Handling 8"},
      {"Handling 2x", "Handling 2x"},
      {"Handling 5 Month x", "Handling 5 Month x"},
      {"Dispatch database not found: /srv/Korvex.mdb", "Dispatch database not found: /srv/Korvex.mdb"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.status);
    const auto got = LogTextOfStatus(c.status);
    if (c.want == nullptr) {
      // The message dereferences got only when the expectation fails, which is when it holds a
      // value.
      EXPECT_FALSE(got.has_value()) << *got;
    } else {
      // ASSERT rather than EXPECT: it leaves the test on nullopt, so the next line never
      // dereferences an empty optional.
      ASSERT_TRUE(got.has_value());
      EXPECT_EQ(c.want, *got);
    }
  }
}

}  // namespace
}  // namespace vantrel::console
