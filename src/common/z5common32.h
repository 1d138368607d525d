#pragma once
// Z5Common32: parameter lookups on the dispatch database and the small value helpers.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/status.h"

namespace vantrel {
class DispatchDb;
}

namespace vantrel::Z5Common32 {

// Leading-number value of |text|: the decimal number at its start, blanks, tabs and line
// feeds anywhere ignored, ending at the first character that cannot continue it; 0 when
// there is none.
double LeadingNumber(std::string_view text);

// Rounds to the nearest 32-bit integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4);
// saturates outside the range.
std::int32_t RoundToInt32(double value);
std::int16_t RoundToInt16(double value);

// Parameter lookups on the open database: ParamVal as a rounded leading number (0 when the
// code has no row or the value is missing), ParamText as text (empty when missing). The
// code is bound, never pasted into the statement. A failed query (no open database, no
// Param table) or a field that cannot be read is the error.
Result<std::int32_t> GetParamVal(DispatchDb& db, std::string_view code);
Result<std::string> GetParamText(DispatchDb& db, std::string_view code);

// The dispatch product's shift of a stored password: each character's Windows-1252 code plus
// |offset|, modulo 256, back to a character. Input and output are UTF-8; a character that
// Windows-1252 cannot hold is passed through unchanged. Shifting by -offset undoes it.
inline constexpr int kDefaultPasswordShift = 128;
std::string ShiftText(std::string_view text, int offset = kDefaultPasswordShift);

// Degrees, minutes and seconds separated by blanks or commas to decimal degrees. Trims
// |text| in place.
double ParseDMS(std::string& text);

// floor(x * 10^n + 0.5) / 10^n; RoundSng computes in double and returns a float.
double RoundDbl(double x, std::int16_t n);
float RoundSng(float x, std::int16_t n);

}  // namespace vantrel::Z5Common32
