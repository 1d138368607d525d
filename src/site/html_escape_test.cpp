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

}  // namespace
}  // namespace vantrel::site
