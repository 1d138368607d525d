#include "site/html_escape.h"

#include <gtest/gtest.h>

namespace vantrel::site {
namespace {

TEST(EscapeHtml, ReplacesMarkupCharactersOnly) {
  struct Case {
    const char* text;
    const char* want;
  };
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
  constexpr Case kCases[] = {
      {"https://feed.example.test:8080/maps/~kx/", "https://feed.example.test:8080/maps/~kx/"},
      {"a b\tc", "a%20b%09c"},
      {"x\"><script>", "x%22%3E%3Cscript%3E"},
      {"q&output=x#top", "q%26output=x%23top"},
      {"Dürr", "D%C3%BCrr"},
      {"100%", "100%"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.want, EscapeUrlPart(c.text));
  }
}

}  // namespace
}  // namespace vantrel::site
