/*
 * Checks the calendar and text functions of DateTime against fixed tables of values. Conversions
 * to the serial form and back are compared from the same rows, so each row must hold in both
 * directions. The remaining tests cover rounding at the edges, pattern formatting, parsing and day
 * arithmetic, with SCOPED_TRACE naming the row that failed in the loops.
 */
#include "common/date_time.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using vantrel::DateTime;

TEST(OleDate, ConvertsBothWays) {
  struct Case {
    DateTime t;
    double serial;
  };
  const Case kCases[] = {
      {{1899, 12, 30, 0, 0, 0}, 0.0},
      {{1899, 12, 31, 0, 0, 0}, 1.0},
      {{1900, 1, 1, 12, 0, 0}, 2.5},
      {{1899, 12, 29, 6, 0, 0}, -1.25},
      {{1974, 9, 21, 0, 0, 0}, 27293.0},
      {{2026, 3, 7, 14, 5, 9}, 46088.0 + (14 * 3600 + 5 * 60 + 9) / 86400.0},
      {{1800, 1, 1, 0, 0, 0}, -36522.0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(vantrel::FormatIso(c.t));
    // The tolerance of 1e-9 days is about 0.09 ms, far below the one-second step of DateTime; the
    // way back must match exactly.
    EXPECT_NEAR(c.serial, vantrel::ToOleDate(c.t), 1e-9);
    EXPECT_EQ(c.t, vantrel::FromOleDate(c.serial));
  }
}

// Fractions of a second round to the nearest second, and a time just before midnight to
// the next day; on either side of the epoch, and never out of the years a date can hold.
TEST(OleDate, RoundsWithinTheValidRange) {
  struct Case {
    double serial;
    DateTime want;
  };
  // For -1.9999999 the day is -1 (1899-12-29) and the fraction .9999999 rounds up to midnight of
  // 1899-12-30. The last two rows would round into year 10000, so they must stop at 23:59:59.
  const Case kCases[] = {
      {0.9999999, {1899, 12, 31, 0, 0, 0}},
      {-1.9999999, {1899, 12, 30, 0, 0, 0}},
      {-2.9999999, {1899, 12, 29, 0, 0, 0}},
      {-1.0000001, {1899, 12, 29, 0, 0, 0}},
      {2958465.5, {9999, 12, 31, 12, 0, 0}},
      {2958465.9999999, {9999, 12, 31, 23, 59, 59}},
      {std::nextafter(2958466.0, 0.0), {9999, 12, 31, 23, 59, 59}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.serial);
    EXPECT_EQ(vantrel::FormatIso(c.want), vantrel::FormatIso(vantrel::FromOleDate(c.serial)));
  }
  EXPECT_EQ("12/31/9999 23:59",
            vantrel::FormatDateTime(vantrel::FromOleDate(2958465.9999999), "mm/dd/yyyy hh:mm"));
}

TEST(FormatDateTime, PatternsOfThePages) {
  const DateTime t{2026, 3, 7, 14, 5, 9};
  struct Case {
    const char* pattern;
    const char* want;
  };
  // One moment for all rows: "mm" gives 03 as a month but 05 after "hh:", and hour 14 becomes 2
  // once AM/PM is in the pattern.
  constexpr Case kCases[] = {
      {"mm/dd/yyyy hh:mm", "03/07/2026 14:05"},
      {"mm/dd/yyyy", "03/07/2026"},
      {"hh:mm", "14:05"},
      {"m/d/yyyy h:nn:ss AM/PM", "3/7/2026 2:05:09 PM"},
      {"mmmm", "March"},
      {"yyyy-mm-dd hh:nn:ss", "2026-03-07 14:05:09"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(c.want, vantrel::FormatDateTime(t, c.pattern));
  }
  // Hour 0 reads as 12 on the 12-hour clock.
  EXPECT_EQ("12:00:00 AM", vantrel::FormatDateTime(DateTime{2026, 1, 1, 0, 0, 0}, "h:nn:ss AM/PM"));
}

TEST(FormatGeneralDate, LeavesOutMidnight) {
  EXPECT_EQ("3/7/2026", vantrel::FormatGeneralDate(DateTime{2026, 3, 7, 0, 0, 0}));
  EXPECT_EQ("3/7/2026 12:00:01 AM", vantrel::FormatGeneralDate(DateTime{2026, 3, 7, 0, 0, 1}));
  // The space before the hour token has to go along with the time.
  EXPECT_EQ("07.03.2026", vantrel::FormatGeneralDate(DateTime{2026, 3, 7, 0, 0, 0},
                                                     "dd.mm.yyyy hh:nn:ss"));
}

TEST(ParseIsoDateTime, AcceptsDateAndDateTime) {
  EXPECT_EQ((DateTime{2026, 3, 7, 0, 0, 0}), vantrel::ParseIsoDateTime("2026-03-07"));
  EXPECT_EQ((DateTime{2026, 3, 7, 23, 59, 1}), vantrel::ParseIsoDateTime("2026-03-07 23:59:01"));
  // 2026-02-30 has the right shape but names no real day, 2026-3-7 lacks the padding zeros, and
  // hour 24 is out of range.
  for (const char* bad : {"2026-02-30", "2026-3-7", "2026-03-07 24:00:00", "", "yesterday"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(vantrel::ParseIsoDateTime(bad).has_value());
  }
}

TEST(AddDays, CrossesMonthsAndYears) {
  EXPECT_EQ((DateTime{2026, 3, 3, 14, 5, 0}), vantrel::AddDays(DateTime{2026, 3, 7, 14, 5, 0}, -4));
  // 2024 is a leap year, so the day before March 1 is February 29.
  EXPECT_EQ((DateTime{2024, 2, 29, 0, 0, 0}), vantrel::AddDays(DateTime{2024, 3, 1, 0, 0, 0}, -1));
  EXPECT_EQ((DateTime{2027, 1, 1, 0, 0, 0}), vantrel::AddDays(DateTime{2026, 12, 31, 0, 0, 0}, 1));
}

}  // namespace
