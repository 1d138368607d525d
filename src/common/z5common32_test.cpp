#include "common/z5common32.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

namespace vantrel {
namespace {

TEST(LeadingNumber, ReadsTheNumberAtTheStart) {
  struct Case {
    const char* text;
    double want;
  };
  constexpr Case kCases[] = {
      {"12abc", 12},  {" 4 5", 45},     {"", 0},        {"-2.5e1x", -25}, {"abc", 0},
      {"2.5", 2.5},   {"\t3\n.5", 3.5}, {".5", 0.5},    {"-", 0},         {"1e", 1},
      {"1e+", 1},     {"1,000", 1},     {"+7", 7},      {"&HFF", 0},      {"&O17", 0},
      {"45 30 15", 453015},             {"1D2", 1},     {"45d30", 45},    {"0.000001", 1e-6}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_DOUBLE_EQ(c.want, Z5Common32::LeadingNumber(c.text));
  }
}

TEST(RoundToInt32, HalvesGoToTheEvenNeighbour) {
  struct Case {
    double value;
    std::int32_t want;
  };
  constexpr Case kCases[] = {{2.5, 2},   {3.5, 4},   {-2.5, -2}, {-3.5, -4},
                             {2.49, 2},  {0, 0},     {1e12, 2147483647},
                             {-1e12, -2147483647 - 1}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(c.want, Z5Common32::RoundToInt32(c.value));
  }
  EXPECT_EQ(32767, Z5Common32::RoundToInt16(40000));
}

TEST(ParseDMS, SumsDegreesMinutesSeconds) {
  struct Case {
    const char* text;
    double want;
    const char* trimmed;
  };
  const Case kCases[] = {
      {"118 30 36", 118.51, "118 30 36"},
      {"118,30,36", 118.51, "118,30,36"},
      {"118.5", 118.5, "118.5"},
      {"  45 30  ", 45.5, "45 30"},
      {"", 0, ""},
      {"10,,30", 10 + 30.0 / 3600, "10,,30"},
      {"-45 30", -45 + 0.5, "-45 30"},
      {"45  30", 45.5, "45  30"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    EXPECT_NEAR(c.want, Z5Common32::ParseDMS(text), 1e-12);
    EXPECT_EQ(c.trimmed, text);
  }
  // A long run of blanks (a memo field) is read through once, not once per blank.
  std::string blanks = "45" + std::string(400000, ' ') + "30";
  EXPECT_NEAR(45.5, Z5Common32::ParseDMS(blanks), 1e-12);
}

TEST(RoundDbl, RoundsHalvesUp) {
  struct Case {
    double x;
    std::int16_t n;
    double want;
  };
  constexpr Case kCases[] = {{1.25, 1, 1.3},   {-2.5, 0, -2},  {7, 0, 7},
                             {-120.25833, 4, -120.2583}, {12.345, 2, 12.35}, {0.5, 0, 1}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.x);
    EXPECT_DOUBLE_EQ(c.want, Z5Common32::RoundDbl(c.x, c.n));
  }
  EXPECT_FLOAT_EQ(12.35f, Z5Common32::RoundSng(12.345f, 2));
  EXPECT_FLOAT_EQ(40.0f, Z5Common32::RoundSng(40.0f, 2));
}

std::string Cp1252Char(unsigned code) {
  // One character of the given Windows-1252 code, as UTF-8, obtained by shifting code 0.
  return Z5Common32::ShiftText(std::string(1, '\0'), static_cast<int>(code));
}

TEST(ShiftText, IsABijectionOnAllCodes) {
  std::set<std::string> seen;
  for (unsigned code = 0; code < 256; ++code) {
    const std::string c = Cp1252Char(code);
    const std::string shifted = Z5Common32::ShiftText(c);
    EXPECT_EQ(c, Z5Common32::ShiftText(shifted, -Z5Common32::kDefaultPasswordShift)) << code;
    seen.insert(shifted);
  }
  EXPECT_EQ(256u, seen.size());
}

TEST(ShiftText, ShiftsEachCharacterAndKeepsTheLength) {
  EXPECT_EQ("", Z5Common32::ShiftText(""));
  EXPECT_EQ("bcd", Z5Common32::ShiftText("abc", 1));
  EXPECT_EQ(std::string("\x01", 1), Z5Common32::ShiftText("\xC3\xBF", 2));  // U+00FF wraps
  EXPECT_EQ("\xE2\x82\xAC", Z5Common32::ShiftText("\x7F", 1));  // code 0x80 is the euro sign
  const std::string secret = "P\xC3\xA4ss\xE2\x82\xAC";  // "Päss€"
  const std::string stored = Z5Common32::ShiftText(secret, 100);
  EXPECT_EQ(secret, Z5Common32::ShiftText(stored, -100));
}

}  // namespace
}  // namespace vantrel
