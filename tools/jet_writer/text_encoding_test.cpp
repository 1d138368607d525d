/*
 * Checks the stored bytes of text against hex written out by hand. Each accepted sample is sent
 * through Utf8ToUtf16 and AppendStoredText and also straight through AppendStoredUtf8, and both
 * must give the same bytes. The other tests cover values without a stored form and UTF-8 that must
 * be refused.
 */
#include "jet_writer/text_encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace jet_writer {
namespace {

// Two upper-case digits per byte with single spaces between them, so 0xFF 0xFE becomes "FF FE" and
// no bytes give an empty string.
std::string Hex(const std::vector<std::uint8_t>& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (std::uint8_t b : bytes) {
    if (!out.empty()) out += ' ';
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

TEST(StoredText, CompressesOnlyWhenEveryCharacterFitsOneByte) {
  struct Case {
    std::string utf8;
    std::size_t max_compressed;
    const char* want;
  };
  const Case cases[] = {
      {"", 255, ""},
      {"ab", 255, "61 00 62 00"},  // too short to gain
      {"abc", 255, "FF FE 61 62 63"},
      {"\xC3\xA9t\xC3\xA9", 255, "FF FE E9 74 E9"},               // "été": Latin-1 compresses
      {"abcd", 3, "61 00 62 00 63 00 64 00"},                     // past the limit: plain
      {"ab\xC4\x80", 255, "61 00 62 00 00 01"},                   // U+0100 forces plain
      {std::string("a\0bc", 4), 255, "61 00 00 00 62 00 63 00"},  // U+0000 forces plain
      {"\xF0\x9F\x9A\x92", 255, "3D D8 92 DE"},                   // emoji: surrogate pair
      {"\xEF\xBB\xBF"
       "ab",
       255, "FF FE 00 FF FE 61 00 62 00"},  // leading U+FEFF
      {"\xEF\xBB\xBF", 255, "FF FE 00 FF FE"},
  };
  for (const Case& c : cases) {
    const std::string& text = c.utf8;
    const std::string want = c.want;
    SCOPED_TRACE(want);
    const auto wide = Utf8ToUtf16(text);
    ASSERT_TRUE(wide.has_value());
    ASSERT_TRUE(HasStoredForm(*wide));
    // Each route gets its own empty buffer because the functions append.
    std::vector<std::uint8_t> stored;
    AppendStoredText(*wide, c.max_compressed, stored);
    EXPECT_EQ(want, Hex(stored));
    std::vector<std::uint8_t> via_utf8;
    AppendStoredUtf8(text, c.max_compressed, via_utf8);
    EXPECT_EQ(want, Hex(via_utf8));
  }
}

TEST(StoredText, LeadingByteOrderMarkCannotHoldLowZeroCharacters) {
  EXPECT_FALSE(HasStoredForm(u"\uFEFF\u0100"));
  // The explicit length of 3 keeps the final U+0000, which would otherwise end the literal.
  EXPECT_FALSE(HasStoredForm(std::u16string(u"\uFEFFa\0", 3)));
  EXPECT_TRUE(HasStoredForm(u"a\u0100"));
  EXPECT_TRUE(HasStoredForm(u""));
}

TEST(Utf8ToUtf16, RejectsMalformedInput) {
  const char* const bad[] = {
      "\x80",              // continuation byte first
      "\xC3",              // truncated
      "\xE2\x82",          // truncated
      "\xC0\xAF",          // overlong "/"
      "\xED\xA0\x80",      // encoded surrogate
      "\xF4\x90\x80\x80",  // past U+10FFFF
      "\xFF",
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(Utf8ToUtf16(text).has_value());
  }
  // Covers sequences of two, three and four bytes in one string; U+10FFFF is the highest code
  // point accepted and becomes the pair DBFF DFFF.
  EXPECT_EQ(u"\u00E9\u20AC\U0010FFFF", Utf8ToUtf16("\xC3\xA9\xE2\x82\xAC\xF4\x8F\xBF\xBF").value());
}

}  // namespace
}  // namespace jet_writer
