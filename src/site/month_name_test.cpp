/*
 * Checks which list MonthName takes a name from, and that a month outside the year gives an empty
 * text.
 */
#include "site/month_name.h"

#include <gtest/gtest.h>

namespace {

TEST(MonthName, WorkstationNamesWhenThereAreTwelveElseEnglish) {
  const std::vector<std::string> german = {"Januar", "Februar", "März",     "April",
                                           "Mai",    "Juni",    "Juli",     "August",
                                           "September", "Oktober", "November", "Dezember"};
  struct Case {
    int month;
    std::vector<std::string> names;
    const char* want;
  };
  // Month 12 reads the last entry, index 11; 0 and 13 lie just outside the range, with and without
  // a local list.
  const Case kCases[] = {
      {3, german, "März"},
      {12, german, "Dezember"},
      {3, {}, "March"},
      {3, {"Januar", "Februar"}, "March"},  // an incomplete list is not used
      {0, german, ""},
      {13, {}, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.month);
    EXPECT_EQ(c.want, vantrel::site::MonthName(c.month, c.names));
  }
}

}  // namespace
