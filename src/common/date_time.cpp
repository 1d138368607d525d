#include "common/date_time.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace vantrel {
namespace {

constexpr std::int64_t kOleEpochDays = -25569;  // 1899-12-30 relative to 1970-01-01
constexpr std::int64_t kLastOleDay = 2958465;     // 9999-12-31, the last day a date can hold
constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",
                                       "May",     "June",     "July",      "August",
                                       "September", "October", "November", "December"};

void AppendNumber(std::string& out, int value, int width) {
  char buf[16];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value < 0 ? -value : value);
  (void)ec;
  const auto digits = static_cast<int>(end - buf);
  if (value < 0) out += '-';
  if (digits < width) out.append(static_cast<std::size_t>(width - digits), '0');
  out.append(buf, end);
}

bool StartsWithNoCase(std::string_view text, std::size_t pos, std::string_view token) {
  if (text.size() - pos < token.size()) return false;
  for (std::size_t i = 0; i < token.size(); ++i) {
    char a = text[pos + i];
    char b = token[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

bool ParseInt(std::string_view text, int& value) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::int64_t DaysFromCivil(int year, int month, int day) {
  const std::int64_t y = static_cast<std::int64_t>(year) - (month <= 2 ? 1 : 0);
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t mp = (month + 9) % 12;
  const std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

DateTime CivilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = yoe + era * 400;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  DateTime t;
  t.year = static_cast<int>(y + (m <= 2 ? 1 : 0));
  t.month = m;
  t.day = d;
  return t;
}

std::int64_t ToUnixSeconds(const DateTime& t) {
  return DaysFromCivil(t.year, t.month, t.day) * 86400 + std::int64_t{t.hour} * 3600 +
         std::int64_t{t.minute} * 60 + t.second;
}

DateTime FromUnixSeconds(std::int64_t seconds) {
  std::int64_t days = seconds / 86400;
  std::int64_t rest = seconds % 86400;
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  DateTime t = CivilFromDays(days);
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest % 3600 / 60);
  t.second = static_cast<int>(rest % 60);
  return t;
}

double ToOleDate(const DateTime& t) {
  const std::int64_t days = DaysFromCivil(t.year, t.month, t.day) - kOleEpochDays;
  const double fraction = (t.hour * 3600 + t.minute * 60 + t.second) / 86400.0;
  // Before the epoch the whole part is negative but the time still counts forward.
  return days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
}

DateTime FromOleDate(double serial) {
  if (!std::isfinite(serial)) return DateTime{};
  double whole = std::trunc(serial);
  double fraction = std::fabs(serial - whole);
  std::int64_t seconds = std::llround(fraction * 86400.0);
  std::int64_t days = static_cast<std::int64_t>(whole);
  if (seconds >= 86400) {
    // The whole part names the day on both sides of the epoch, so rounding up to midnight
    // is always the next day; after the last day there is none, and the time stays in it.
    if (days >= kLastOleDay) {
      seconds = 86399;
    } else {
      seconds -= 86400;
      days += 1;
    }
  }
  DateTime t = CivilFromDays(days + kOleEpochDays);
  t.hour = static_cast<int>(seconds / 3600);
  t.minute = static_cast<int>(seconds % 3600 / 60);
  t.second = static_cast<int>(seconds % 60);
  return t;
}

DateTime AddDays(const DateTime& t, int days) {
  DateTime r = CivilFromDays(DaysFromCivil(t.year, t.month, t.day) + days);
  r.hour = t.hour;
  r.minute = t.minute;
  r.second = t.second;
  return r;
}

bool IsValidDate(int year, int month, int day) {
  return month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  if (month == 2) {
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return leap ? 29 : 28;
  }
  return kDays[month - 1];
}

std::optional<DateTime> ParseIsoDateTime(std::string_view text) {
  DateTime t;
  if (text.size() != 10 && text.size() != 19) return std::nullopt;
  if (text[4] != '-' || text[7] != '-') return std::nullopt;
  if (!ParseInt(text.substr(0, 4), t.year) || !ParseInt(text.substr(5, 2), t.month) ||
      !ParseInt(text.substr(8, 2), t.day))
    return std::nullopt;
  if (!IsValidDate(t.year, t.month, t.day)) return std::nullopt;
  if (text.size() == 19) {
    if ((text[10] != ' ' && text[10] != 'T') || text[13] != ':' || text[16] != ':')
      return std::nullopt;
    if (!ParseInt(text.substr(11, 2), t.hour) || !ParseInt(text.substr(14, 2), t.minute) ||
        !ParseInt(text.substr(17, 2), t.second))
      return std::nullopt;
    if (t.hour > 23 || t.minute > 59 || t.second > 59) return std::nullopt;
  }
  return t;
}

std::string FormatIso(const DateTime& t) { return FormatDateTime(t, "yyyy-mm-dd hh:nn:ss"); }

std::string FormatDateTime(const DateTime& t, std::string_view pattern) {
  const bool twelve_hour = pattern.find("AM/PM") != std::string_view::npos ||
                           pattern.find("am/pm") != std::string_view::npos;
  std::string out;
  out.reserve(pattern.size() + 8);
  bool after_hour = false;  // "mm" after an hour token means minutes
  std::size_t i = 0;
  const int hour = twelve_hour ? (t.hour % 12 == 0 ? 12 : t.hour % 12) : t.hour;
  auto take = [&](std::string_view token) {
    if (StartsWithNoCase(pattern, i, token)) {
      i += token.size();
      return true;
    }
    return false;
  };
  while (i < pattern.size()) {
    // Every token starts with one of these letters: anything else is copied at once.
    char first = pattern[i];
    if (first >= 'A' && first <= 'Z') first = static_cast<char>(first - 'A' + 'a');
    switch (first) {
      case 'a':
        if (pattern.compare(i, 5, "AM/PM") == 0) {
          out += t.hour < 12 ? "AM" : "PM";
          i += 5;
          continue;
        }
        if (pattern.compare(i, 5, "am/pm") == 0) {
          out += t.hour < 12 ? "am" : "pm";
          i += 5;
          continue;
        }
        break;
      case 'y':
        if (take("yyyy")) {
          AppendNumber(out, t.year, 4);
          continue;
        }
        if (take("yy")) {
          AppendNumber(out, ((t.year % 100) + 100) % 100, 2);
          continue;
        }
        break;
      case 'm':
        if (take("mmmm")) {
          out += kMonthNames[(t.month - 1) % 12];
        } else if (take("mmm")) {
          out += std::string_view(kMonthNames[(t.month - 1) % 12]).substr(0, 3);
        } else {
          const int width = take("mm") ? 2 : (++i, 1);
          AppendNumber(out, after_hour ? t.minute : t.month, width);
          after_hour = false;
        }
        continue;
      case 'd':
        AppendNumber(out, t.day, take("dd") ? 2 : (++i, 1));
        continue;
      case 'h':
        AppendNumber(out, hour, take("hh") ? 2 : (++i, 1));
        after_hour = true;
        continue;
      case 'n':
        AppendNumber(out, t.minute, take("nn") ? 2 : (++i, 1));
        after_hour = false;
        continue;
      case 's':
        AppendNumber(out, t.second, take("ss") ? 2 : (++i, 1));
        continue;
      default:
        break;
    }
    out += pattern[i++];
  }
  return out;
}

std::string FormatGeneralDate(const DateTime& t, std::string_view pattern) {
  if (!t.IsMidnight()) return FormatDateTime(t, pattern);
  // The date part: everything before the first hour token, trailing blanks dropped.
  std::size_t cut = pattern.size();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == 'h' || pattern[i] == 'H') {
      cut = i;
      break;
    }
  }
  std::string_view date_part = pattern.substr(0, cut);
  while (!date_part.empty() && (date_part.back() == ' ' || date_part.back() == 'T'))
    date_part.remove_suffix(1);
  return FormatDateTime(t, date_part);
}

}  // namespace vantrel
