#pragma once
// Local civil date and time, as the dispatch database stores it (no time zone), and the
// conversions to and from the database's serial form: days since 1899-12-30 00:00, the
// fraction being the time of day. Before 1899-12-30 the whole part is negative while the
// fraction still counts forward from midnight (-1.25 is 1899-12-29 06:00).

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel {

struct DateTime {
  int year = 1899;
  int month = 12;
  int day = 30;
  int hour = 0;
  int minute = 0;
  int second = 0;

  auto operator<=>(const DateTime&) const = default;

  bool IsMidnight() const { return hour == 0 && minute == 0 && second == 0; }
  DateTime DateOnly() const { return DateTime{year, month, day, 0, 0, 0}; }
};

// Days from 1970-01-01 of a proleptic Gregorian date (negative before).
std::int64_t DaysFromCivil(int year, int month, int day);
DateTime CivilFromDays(std::int64_t days);

// Whole seconds since 1970-01-01 00:00 of the civil time (no zone applied).
std::int64_t ToUnixSeconds(const DateTime& t);
DateTime FromUnixSeconds(std::int64_t seconds);

// The database serial form. Conversion back rounds to the nearest second, but never past
// 9999-12-31 23:59:59.
double ToOleDate(const DateTime& t);
DateTime FromOleDate(double serial);

// Adds whole days (negative to go back).
DateTime AddDays(const DateTime& t, int days);

bool IsValidDate(int year, int month, int day);
int DaysInMonth(int year, int month);

// Parses "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS" (also "YYYY-MM-DDTHH:MM:SS").
std::optional<DateTime> ParseIsoDateTime(std::string_view text);

// "YYYY-MM-DD HH:MM:SS".
std::string FormatIso(const DateTime& t);

// Formats with a small pattern language of the old platform:
//   yyyy year, yy two-digit year, mmmm full English month name, mm two-digit month,
//   m month, dd two-digit day, d day, hh two-digit hour (24 h, or 12 h when AM/PM is in the
//   pattern), h hour, nn two-digit minute, ss two-digit second, AM/PM the marker.
// "mm" right after an hour token ("hh:mm") means minutes, as on the old platform.
// Any other character is copied.
std::string FormatDateTime(const DateTime& t, std::string_view pattern);

// The general date form: date and time with |pattern| (default "M/d/yyyy h:nn:ss AM/PM"), the
// time part left out when the time of day is midnight. The date part is what comes before
// the first hour token.
inline constexpr std::string_view kDefaultGeneralDatePattern = "m/d/yyyy h:nn:ss AM/PM";
std::string FormatGeneralDate(const DateTime& t,
                              std::string_view pattern = kDefaultGeneralDatePattern);

}  // namespace vantrel
