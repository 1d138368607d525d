/*
 * Builds plain decimal text from std::to_chars, which ignores the locale. NumberText takes rounded
 * digits from the scientific form and places the decimal point itself, so no exponent reaches the
 * result.
 */
#include "common/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace vantrel {

std::string IntText(std::int64_t value) {
  // The longest value, the lowest 64-bit integer, takes 20 characters, so the conversion cannot
  // run out of room.
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  (void)ec;
  return std::string(buf, end);
}

bool IsDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

std::string NumberText(double value, int significant_digits) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  // Negative zero also equals 0, so "-0" never appears.
  if (value == 0) return "0";
  if (significant_digits < 1) significant_digits = 1;
  if (significant_digits > 17) significant_digits = 17;
  char buf[64];
  // The precision counts digits after the point, and one digit stands before it, hence the minus
  // one.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific,
                                 significant_digits - 1);
  (void)ec;
  std::string sci(buf, end);
  bool negative = false;
  std::size_t pos = 0;
  if (sci[pos] == '-') {
    negative = true;
    ++pos;
  }
  std::size_t e = sci.find('e');
  std::string digits;
  for (std::size_t i = pos; i < e; ++i)
    if (sci[i] != '.') digits += sci[i];
  int exponent = std::atoi(sci.c_str() + e + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out;
  if (negative) out += '-';
  // digits d0 d1 d2 ... represent d0.d1d2... x 10^exponent
  const int point = exponent + 1;  // digits before the decimal point
  // 1.5e-7 has digits "15" and point -6: "0." plus six zeros plus "15".
  if (point <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-point), '0');
    out += digits;
  } else if (point >= static_cast<int>(digits.size())) {
    // 123456789 at 7 digits leaves "1234568" with point 9, so two zeros follow: 123456800.
    out += digits;
    out.append(static_cast<std::size_t>(point - static_cast<int>(digits.size())), '0');
  } else {
    out += digits.substr(0, static_cast<std::size_t>(point));
    out += '.';
    out += digits.substr(static_cast<std::size_t>(point));
  }
  return out;
}

}  // namespace vantrel
