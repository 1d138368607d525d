/*
 * Checks which prefix and page pairs CheckSiteFileName lets through and what it says when it
 * refuses one. One table holds pairs that must pass, a second holds pairs that must give
 * kInvalidInput and the refusal text, and the last test compares a whole message. Both loops put
 * the pair into a SCOPED_TRACE, so a failure tells which pair caused it.
 */
#include "site/site_file_name.h"

#include <gtest/gtest.h>

namespace vantrel::site {
namespace {

TEST(CheckSiteFileName, AcceptsPlainNames) {
  struct Case {
    const char* prefix;
    const char* page;
  };
  constexpr Case kCases[] = {
      {"KX12", "recent"}, {"KX12", ""},       {"KXA-b_c", "20263"},
      {"KX", "inctype9"},  {"KX.x", "a.b"},   {"KXZ\xC2\xA0\xC3\xBC", "recent"},
      {"KX\xEF\xBF\xBD", "recent"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.prefix) + "|" + c.page);
    EXPECT_TRUE(CheckSiteFileName(c.prefix, c.page).ok());
  }
}

TEST(CheckSiteFileName, RefusesNamesThatLeaveTheFolderOrCannotBeFileNames) {
  struct Case {
    // A std::string here, not a const char*, so that the page built from "a\0b" with length 3
    // keeps its NUL and the "b" after it.
    std::string prefix;
    std::string page;
  };
  const Case kCases[] = {
      {"KX/../../etc", "recent"},
      {"KX", "../recent"},
      {"..", "x"},
      {"KX\\x", "top"},
      {"KX", "a/b"},
      {"KX", "a\tb"},
      {"KX\r\n", "a"},
      {"KX", std::string("a\0b", 3)},
      {"KX<", "a"},
      {"KX", "a>"},
      {"C:", "a"},
      {"KX\"", "a"},
      {"KX|", "a"},
      {"KX?", "a"},
      {"KX*", "a"},
      {"KXA#B", "recent"},
      {"KXA%41", "recent"},
      {"KX\x7f", "a"},
      {"KX\xC2\x9B", "a"},
      {"KX\xEF\xBF\xBF", "a"},
      {"KX", "\xEF\xBF\xBE" "a"},
      {"", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.prefix + "|" + c.page);
    Status status = CheckSiteFileName(c.prefix, c.page);
    EXPECT_EQ(ErrorCode::kInvalidInput, status.code());
    EXPECT_NE(std::string::npos, status.message().find("refusing unsafe site file name"));
  }
}

TEST(CheckSiteFileName, MessageShowsControlCharactersAsCodes) {
  Status status = CheckSiteFileName("KX\r\n", "recent");
  // CR and LF come out as \x0D and \x0A, and only the refused prefix is quoted, not the page
  // "recent".
  EXPECT_EQ("refusing unsafe site file name \"KX\\x0D\\x0A\"", status.message());
}

}  // namespace
}  // namespace vantrel::site
