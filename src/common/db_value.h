#pragma once
// One field value as the dispatch database gives it, typed, and its text under the
// program's rules.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "common/date_time.h"

namespace vantrel {

struct DbNull {
  bool operator==(const DbNull&) const = default;
};

// Yes/No fields are DbBool; Byte, Integer and Long Integer are std::int64_t; Single, Double
// and Currency are double; Text and Memo are std::string (UTF-8); Date/Time is DateTime.
struct DbBool {
  bool value = false;
  bool operator==(const DbBool&) const = default;
};

using DbValue = std::variant<DbNull, DbBool, std::int64_t, double, std::string, DateTime>;

inline bool IsNull(const DbValue& v) { return std::holds_alternative<DbNull>(v); }

// Text of a value: null is empty; numbers in their usual decimal text (up to 15 significant
// digits, no exponent, no trailing zeros); Yes/No as "-1" or "0"; dates in the general date
// form with |general_date_pattern| (see FormatGeneralDate).
std::string DbValueText(const DbValue& v, std::string_view general_date_pattern);

// Numeric reading: numbers as they are, Yes/No as -1/0, dates as their serial number,
// text by its leading number, null as 0.
double DbValueNumber(const DbValue& v);

}  // namespace vantrel
