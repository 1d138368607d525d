/*
 * Runs one table of texts through both KmlText and CDataText, since the same input needs different
 * treatment in the two places.
 */
#include "mapfeed/kml_text.h"

#include <gtest/gtest.h>

#include <string>

namespace GoogleEarth {
namespace {

TEST(KmlText, EveryTextStaysWellFormedInsideAndOutsideCData) {
  struct Case {
    const char* what;
    std::string text;
    const char* element;  // KmlText
    const char* cdata;    // CDataText
  };
  // Literals are split after an escape such as \x01 because a following letter like b would be
  // read as a further hex digit. The NUL case gives its length, 3, since a string made from the
  // bare literal would end at the NUL.
  const Case kCases[] = {
      {"markup characters", "Fire & Rescue <North> \"A\" 'B'",
       "Fire &amp; Rescue &lt;North&gt; \"A\" 'B'", "Fire & Rescue <North> \"A\" 'B'"},
      {"the end of a CDATA section", "see ]]> here", "see ]]&gt; here", "see ]]]]><![CDATA[> here"},
      {"two ends in a row", "]]>]]>", "]]&gt;]]&gt;", "]]]]><![CDATA[>]]]]><![CDATA[>"},
      {"brackets that end nothing", "]] > ]>", "]] &gt; ]&gt;", "]] > ]>"},
      {"control characters",
       "a\x01"
       "b\x1F"
       "c\td\ne\rf",
       "ab"
       "c\td\ne\rf",
       "ab"
       "c\td\ne\rf"},
      {"a NUL", std::string("x\0y", 3), "xy", "xy"},
      {"U+FFFE and U+FFFF",
       "a\xEF\xBF\xBE"
       "b\xEF\xBF\xBF"
       "c",
       "abc", "abc"},
      {"an encoded surrogate",
       "a\xED\xA0\x80"
       "b",
       "ab", "ab"},
      {"non-ASCII text", "Dürr ✓ 𝄞", "Dürr ✓ 𝄞", "Dürr ✓ 𝄞"},
      {"a stray Windows-1252 byte", "Caf\xE9 \x93q\x94", "Café “q”", "Café “q”"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.element, KmlText(c.text));
    EXPECT_EQ(c.cdata, CDataText(c.text));
  }
}

}  // namespace
}  // namespace GoogleEarth
