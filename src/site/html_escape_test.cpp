/*
 * Table tests for the two escapers, which follow different rules: EscapeHtml replaces markup
 * characters and drops control characters, while EscapeUrlPart writes a byte as %XX and drops
 * nothing. Each case names its input in the trace, so a failure shows which text went wrong.
 */
#include "site/html_escape.h"

#include <gtest/gtest.h>

namespace vantrel::site {
namespace {

TEST(EscapeHtml, ReplacesMarkupCharacters) {
  struct Case {
    const char* text;
    const char* want;
  };
  // An "&" is escaped even where it already begins a reference: "&amp;" becomes "&amp;amp;", so
  // text must pass through EscapeHtml once only.
  constexpr Case kCases[] = {
      {"", ""},
      {"Engine 4 & Crew", "Engine 4 &amp; Crew"},
      {"<script>alert(\"x\")</script>", "&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;"},
      {"&amp;", "&amp;amp;"},
      {"it's Dürr-Straße 5", "it's Dürr-Straße 5"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.want, EscapeHtml(c.text));
  }
}

TEST(EscapeUrlPart, KeepsPlainAddressesAndEncodesWhatWouldChangeTheLink) {
  struct Case {
    const char* text;
    const char* want;
  };
  // The percent sign is kept, so an address that already holds %XX is not encoded twice.
  constexpr Case kCases[] = {
      {"https://feed.example.test:8080/maps/~kx/", "https://feed.example.test:8080/maps/~kx/"},
      {"a b\tc", "a%20b%09c"},
      {"x\"><script>", "x%22%3E%3Cscript%3E"},
      {"q&output=x#top", "q%26output=x%23top"},
      {"Dürr", "D%C3%BCrr"},
      {"100%", "100%"},
      {"http://feed.example/kml+maps/Korvex_A+B", "http://feed.example/kml%2Bmaps/Korvex_A%2BB"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.want, EscapeUrlPart(c.text));
  }
}

// Control characters from the database would make the page invalid (and some change a
// terminal showing it): they are left out, while tab, CR, LF and other text stay.
TEST(EscapeHtml, LeavesOutControlCharacters) {
  struct Case {
    // A std::string with its length given, because a const char* would end "a\0b" at the zero
    // byte.
    std::string text;
    std::string want;
  };
  const Case kCases[] = {
      {"Engine\x1B[31m 4", "Engine[31m 4"},
      {std::string("a\0b", 3), "ab"},
      {"\x01\x08\x0B\x0C\x1F", ""},
      {"tab\there\r\nline", "tab\there\r\nline"},
      {"del\x7F", "del"},
      {"c1 \xC2\x80\xC2\x9B" "0;title\xC2\x9C end", "c1 0;title end"},
      {"\xC2\xA0nbsp \xC2\xA9 \xC2\x9F", "\xC2\xA0nbsp \xC2\xA9 "},
      {"\x1B]0;<b>\x07", "]0;&lt;b&gt;"},
      {"end \xC2", "end \xC2"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.want, EscapeHtml(c.text));
  }
}

}  // namespace
}  // namespace vantrel::site
