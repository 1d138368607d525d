/*
 * Checks number text against a table of values and under a German locale, whose decimal separator
 * is a comma.
 */
#include "common/number_text.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

TEST(NumberText, ShortestDecimalWithoutExponent) {
  struct Case {
    double value;
    int digits;
    const char* want;
  };
  // 0.1 + 0.2 is slightly above 0.3 and loses the excess at 15 digits; the widened floats need 7
  // digits to hide their single-precision error.
  const Case kCases[] = {
      {46, 15, "46"},
      {45.5, 15, "45.5"},
      {-120.2583, 15, "-120.2583"},
      {0.1 + 0.2, 15, "0.3"},
      {1e20, 15, "100000000000000000000"},
      {1.5e-7, 15, "0.00000015"},
      {0, 15, "0"},
      {-0.0, 15, "0"},
      {static_cast<float>(12.35), 7, "12.35"},
      {static_cast<float>(-120.2583), 7, "-120.2583"},
      {123456789.0, 7, "123456800"},
      {2147483647, 15, "2147483647"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(c.want, vantrel::NumberText(c.value, c.digits));
  }
}

TEST(NumberText, IgnoresTheDesktopLocale) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // Copied because a later setlocale call may overwrite the string it returned.
  std::string saved = old ? old : "C";
  // The glibc name, then the Windows C runtime's.
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr &&
      std::setlocale(LC_NUMERIC, "German_Germany.1252") == nullptr)
    GTEST_SKIP() << "no de_DE locale";
  EXPECT_EQ("8.5", vantrel::NumberText(8.5));
  // The locale is process-wide, so it is put back for the tests that follow.
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(IntText, Decimal) {
  EXPECT_EQ("-2147483648", vantrel::IntText(-2147483648LL));
  EXPECT_EQ("0", vantrel::IntText(0));
}

}  // namespace
