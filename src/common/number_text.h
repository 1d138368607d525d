#pragma once
// Numbers as text for pages, maps and values read as text: a point as the decimal
// separator whatever the desktop's locale, no exponent, no group separators, trailing
// zeros and a trailing point dropped (46, 45.5, -120.2583).

#include <cstdint>
#include <string>
#include <string_view>

namespace vantrel {

// At most |significant_digits| significant digits (15 for doubles, 7 for singles).
std::string NumberText(double value, int significant_digits = 15);
std::string IntText(std::int64_t value);

// True when |text| is one or more ASCII digits and nothing else: a value that can go into
// a statement as a number literal.
bool IsDigits(std::string_view text);

}  // namespace vantrel
