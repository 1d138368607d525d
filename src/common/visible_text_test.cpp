#include "common/visible_text.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

TEST(VisibleText, ShowsWhatATerminalWouldActOn) {
  struct Case {
    const char* name;
    std::string text;
    const char* want;
  };
  const Case kCases[] = {
      {"plain text and backslashes stay", "Handling 2 C:\\Korvex", "Handling 2 C:\\Korvex"},
      {"accented text stays", "Brandmelder \xC3\x96lweg 3 \xE2\x80\x93 S\xC3\xBC" "d",
       "Brandmelder \xC3\x96lweg 3 \xE2\x80\x93 S\xC3\xBC" "d"},
      {"colour sequence", "\x1B[31mred\x1B[0m", "\\x1B[31mred\\x1B[0m"},
      {"window title sequence", "\x1B]0;owned\x07", "\\x1B]0;owned\\x07"},
      {"line breaks cannot forge a log line", "a\nerror: b\r", "a\\nerror: b\\r"},
      {"tab", "a\tb", "a\\tb"},
      {"NUL and DEL", std::string("a\0b\x7F", 4), "a\\x00b\\x7F"},
      {"C1 control CSI as UTF-8", "\xC2\x9B" "31m", "\\u009B31m"},
      {"C1 control as a raw byte", "\x9B" "31m", "\\x9B31m"},
      {"right-to-left override", "abc\xE2\x80\xAE" "def", "abc\\u202Edef"},
      {"first isolate", "\xE2\x81\xA8x", "\\u2068x"},
      {"line and paragraph separators", "a\xE2\x80\xA8" "b\xE2\x80\xA9", "a\\u2028b\\u2029"},
      {"truncated sequence at the end", "ok\xE2\x80", "ok\\xE2\\x80"},
      {"overlong slash", "\xC0\xAF", "\\xC0\\xAF"},
      {"surrogate half", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
      {"four-byte character stays", "\xF0\x9F\x94\xA5", "\xF0\x9F\x94\xA5"},
      {"empty", "", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.want, VisibleText(c.text));
  }
}

}  // namespace
}  // namespace vantrel
