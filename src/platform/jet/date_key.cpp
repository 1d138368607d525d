/*
 * Turns dates into the engine's day-count doubles and back: DateKey adds the time of day to a
 * whole day number, and FromDateKey takes the two apart again.
 */
#include "platform/jet/date_key.h"

#include <cmath>
#include <cstdint>

namespace vantrel::jet {
namespace {
const std::int64_t kEpochDays = DaysFromCivil(1899, 12, 30);
}

double DateKey(const DateTime& t) {
  const std::int64_t days = DaysFromCivil(t.year, t.month, t.day) - kEpochDays;
  const int seconds = t.hour * 3600 + t.minute * 60 + t.second;
  return static_cast<double>(days) + seconds / 86400.0;
}

DateTime FromDateKey(double key) {
  if (!std::isfinite(key) || std::fabs(key) > 4e6) return DateTime{};
  // Floor rather than truncation keeps the fraction positive before the epoch: -1.25 splits into
  // day -2 and 0.75, giving 1899-12-28 18:00:00.
  double whole = std::floor(key);
  auto seconds = static_cast<std::int64_t>(std::llround((key - whole) * 86400.0));
  auto days = static_cast<std::int64_t>(whole);
  // Rounding can fill the day: a fraction of 0.999999 is 86399.9136 seconds, rounded to 86400,
  // which becomes 00:00:00 of the next day.
  if (seconds >= 86400) {
    seconds -= 86400;
    ++days;
  }
  DateTime t = CivilFromDays(days + kEpochDays);
  t.hour = static_cast<int>(seconds / 3600);
  t.minute = static_cast<int>(seconds / 60 % 60);
  t.second = static_cast<int>(seconds % 60);
  return t;
}

}  // namespace vantrel::jet
