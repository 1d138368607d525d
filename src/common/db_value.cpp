/*
 * Turns a typed database value into text or a number by visiting the variant, with one overload
 * for each alternative. Adding an alternative to DbValue means extending both visitors, as
 * std::visit must handle every one.
 */
#include "common/db_value.h"

#include "common/number_text.h"
#include "common/z5common32.h"

namespace vantrel {

std::string DbValueText(const DbValue& v, std::string_view general_date_pattern) {
  struct Visitor {
    std::string_view pattern;
    std::string operator()(const DbNull&) const { return {}; }
    std::string operator()(const DbBool& b) const { return b.value ? "-1" : "0"; }
    std::string operator()(std::int64_t n) const { return IntText(n); }
    std::string operator()(double d) const { return NumberText(d); }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(const DateTime& t) const {
      // An empty pattern selects the default, so 2026-03-07 at midnight gives "3/7/2026".
      return FormatGeneralDate(t, pattern.empty() ? kDefaultGeneralDatePattern : pattern);
    }
  };
  return std::visit(Visitor{general_date_pattern}, v);
}

double DbValueNumber(const DbValue& v) {
  struct Visitor {
    double operator()(const DbNull&) const { return 0; }
    double operator()(const DbBool& b) const { return b.value ? -1 : 0; }
    double operator()(std::int64_t n) const { return static_cast<double>(n); }
    double operator()(double d) const { return d; }
    // Text goes through LeadingNumber, while the typed alternatives convert directly.
    double operator()(const std::string& s) const { return Z5Common32::LeadingNumber(s); }
    double operator()(const DateTime& t) const { return ToOleDate(t); }
  };
  return std::visit(Visitor{}, v);
}

}  // namespace vantrel
