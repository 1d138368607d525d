#include "site/html_escape.h"

#include <array>

namespace vantrel::site {

namespace {

// The bytes EscapeHtml has to look at; every other byte is copied as it is, in runs.
constexpr std::array<bool, 256> kHtmlSpecial = [] {
  std::array<bool, 256> special{};
  for (int u = 0; u < 0x20; ++u) special[static_cast<std::size_t>(u)] = true;
  for (const char c : std::string_view("\x7F\xC2&<>\"")) special[static_cast<unsigned char>(c)] = true;
  return special;
}();

}  // namespace

std::string EscapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t run = i;
    while (run < text.size() && !kHtmlSpecial[static_cast<unsigned char>(text[run])]) ++run;
    out.append(text, i, run - i);
    if (run == text.size()) break;
    i = run;
    const char c = text[i];
    const auto u = static_cast<unsigned char>(c);
    // Control characters are not allowed in an HTML 4.01 page: C0 other than tab, CR and
    // LF, DEL, and C1 (U+0080..U+009F, in UTF-8 the two bytes C2 80..C2 9F).
    if ((u < 0x20 && c != '\t' && c != '\r' && c != '\n') || u == 0x7F) {
      ++i;
      continue;
    }
    if (u == 0xC2 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9F) {
        i += 2;
        continue;
      }
    }
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
    ++i;
  }
  return out;
}

std::string EscapeUrlPart(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  constexpr std::string_view kUnsafe = "\"<>\\^`{|}&#+";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7F || kUnsafe.find(c) != std::string_view::npos) {
      out += '%';
      out += kHex[u >> 4];
      out += kHex[u & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace vantrel::site
