#include "common/utf16_text.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

TEST(Utf16FromUtf8, EncodesEveryCharacterAndReadsStrayBytesAsWindows1252) {
  struct Case {
    const char* why;
    std::string utf8;
    std::u16string want;
  };
  const Case kCases[] = {
      {"plain", "C:\\site\\KXDEMO.htm", u"C:\\site\\KXDEMO.htm"},
      {"two and three bytes", "\xC5\x81\xC3\xB3" "d\xC5\xBA \xE2\x82\xAC", u"\u0141\u00F3d\u017A \u20AC"},
      {"outside the BMP", "a\xF0\x9F\x94\xA5z", u"a\xD83D\xDD25z"},
      {"stray byte", "caf\xE9", u"caf\u00E9"},
      {"stray Windows-1252 high byte", "\x80\x9F", u"\u20AC\u0178"},
      {"cut-off sequence", "a\xE2\x82", u"a\u00E2\u201A"},
      // An overlong slash or NUL must not become a separator or end the name early.
      {"overlong slash", "a\xC0\xAF" "b", u"a\u00C0\u00AFb"},
      {"overlong NUL", "\xC0\x80", u"\u00C0\u20AC"},
      {"encoded surrogate", "\xED\xA0\x80", u"\u00ED\u00A0\u20AC"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", u"\u00F4\u0090\u20AC\u20AC"},
      {"empty", "", u""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(c.want, Utf16FromUtf8(c.utf8));
  }
}

TEST(Utf8FromUtf16, DecodesPairsAndReplacesLoneSurrogates) {
  struct Case {
    const char* why;
    std::u16string utf16;
    std::string want;
  };
  const Case kCases[] = {
      {"plain and accented", u"\u0141\u00F3d\u017A", "\xC5\x81\xC3\xB3" "d\xC5\xBA"},
      {"pair", u"\xD83D\xDD25", "\xF0\x9F\x94\xA5"},
      {"lone high at the end", u"a\xD83D", "a\xEF\xBF\xBD"},
      {"lone low", u"\xDD25z", "\xEF\xBF\xBDz"},
      {"reversed pair", u"\xDD25\xD83D", "\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(c.want, Utf8FromUtf16(c.utf16));
  }
  const std::string round = "\xC5\x81\xC3\xB3" "d\xC5\xBA/\xF0\x9F\x94\xA5";
  EXPECT_EQ(round, Utf8FromUtf16(Utf16FromUtf8(round)));
}

}  // namespace
}  // namespace vantrel
