// Z5Common32: parameter lookups on the dispatch database and the small value helpers.

#include "common/z5common32.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "common/utf8.h"
#include "seams/dispatch_db.h"

namespace vantrel::Z5Common32 {
namespace {

bool IsIgnoredBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

std::string TrimBlanks(std::string_view s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return std::string(s.substr(b, e - b));
}

// |field| of the first row of the Param lookup for |code| as text; nullopt when there is no
// row.
Result<std::optional<std::string>> ParamRow(DispatchDb& db, std::string_view code,
                                            std::string_view field) {
  auto result = db.Query("SELECT * FROM Param WHERE ParamCode = ?", {DbValue(std::string(code))});
  if (!result.ok()) return result.status();
  Snapshot& snapshot = *result.value();
  Result<std::optional<std::string>> found = std::optional<std::string>();
  if (snapshot.RecordCount() != 0 && !snapshot.EndOfFile()) {
    Result<std::string> value = snapshot.Text(field);
    if (value.ok()) {
      found = std::optional<std::string>(std::move(value).value());
    } else {
      found = value.status();
    }
  } else if (Status cut = snapshot.ReadError(); !cut.ok()) {
    found = cut;
  }
  snapshot.Close();
  return found;
}

}  // namespace

double LeadingNumber(std::string_view text) {
  std::string s;
  s.reserve(text.size());
  for (char c : text)
    if (!IsIgnoredBlank(c)) s += c;

  std::size_t i = 0;
  std::string number;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) number += s[i++];
  bool digits = false;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    number += s[i++];
    digits = true;
  }
  if (i < s.size() && s[i] == '.') {
    number += s[i++];
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      number += s[i++];
      digits = true;
    }
  }
  if (!digits) return 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    std::string exponent = "e";
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) exponent += s[j++];
    bool exp_digits = false;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9') {
      exponent += s[j++];
      exp_digits = true;
    }
    if (exp_digits) number += exponent;
  }
  // from_chars ignores the desktop's locale (strtod would not).
  std::string_view digits_text = number;
  if (!digits_text.empty() && digits_text[0] == '+') digits_text.remove_prefix(1);
  double value = 0;
  auto [end, ec] =
      std::from_chars(digits_text.data(), digits_text.data() + digits_text.size(), value);
  (void)end;
  if (ec == std::errc::result_out_of_range) {
    const bool negative = !digits_text.empty() && digits_text[0] == '-';
    const bool tiny = number.find("e-") != std::string::npos;
    if (tiny) return 0;
    return negative ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
  }
  return value;
}

std::int32_t RoundToInt32(double value) {
  if (std::isnan(value)) return 0;
  const double r = std::nearbyint(value);
  if (r >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  if (r <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(r);
}

std::int16_t RoundToInt16(double value) {
  const std::int32_t r = RoundToInt32(value);
  if (r > std::numeric_limits<std::int16_t>::max()) return std::numeric_limits<std::int16_t>::max();
  if (r < std::numeric_limits<std::int16_t>::min()) return std::numeric_limits<std::int16_t>::min();
  return static_cast<std::int16_t>(r);
}

Result<std::int32_t> GetParamVal(DispatchDb& db, std::string_view code) {
  Result<std::optional<std::string>> text = ParamRow(db, code, "ParamVal");
  if (!text.ok()) return text.status();
  if (!text->has_value()) return std::int32_t{0};
  return RoundToInt32(LeadingNumber(**text));
}

Result<std::string> GetParamText(DispatchDb& db, std::string_view code) {
  Result<std::optional<std::string>> text = ParamRow(db, code, "ParamText");
  if (!text.ok()) return text.status();
  return text->value_or(std::string());
}

std::string ShiftText(std::string_view text, int offset) {
  std::string out;
  out.reserve(text.size());
  const int shift = ((offset % 256) + 256) % 256;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char32_t c = NextUtf8Char(text, pos);
    const int code = Cp1252FromChar(c);
    if (code < 0) {
      AppendUtf8(out, c);
      continue;
    }
    AppendUtf8(out, CharFromCp1252(static_cast<unsigned char>((code + shift) % 256)));
  }
  return out;
}

double ParseDMS(std::string& text) {
  text = TrimBlanks(text);
  double sum = 0;
  double divisor = 1;
  std::string token;
  bool token_has_text = false;  // more than blanks (kept, not looked for: a run of blanks
                                // would be looked through at every blank)
  for (char c : text) {
    const bool separator = c == ',' || (c == ' ' && token_has_text);
    if (separator) {
      sum += LeadingNumber(token) / divisor;
      token.clear();
      token_has_text = false;
      divisor *= 60;
    } else {
      token += c;
      token_has_text = token_has_text || c != ' ';
    }
  }
  if (token_has_text) sum += LeadingNumber(token) / divisor;
  return sum;
}

double RoundDbl(double x, std::int16_t n) {
  const double scale = std::pow(10.0, n);
  return std::floor(x * scale + 0.5) / scale;
}

float RoundSng(float x, std::int16_t n) { return static_cast<float>(RoundDbl(x, n)); }

}  // namespace vantrel::Z5Common32
