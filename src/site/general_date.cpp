/*
 * Both functions look the pattern up through PatternOf on each call, so plain dates and database
 * values come out in the same form.
 */
#include "site/general_date.h"

namespace vantrel::site {
namespace {

std::string PatternOf(const SiteHost& host) {
  std::string pattern = host.GeneralDatePattern();
  if (pattern.empty()) pattern = kDefaultGeneralDatePattern;
  return pattern;
}

}  // namespace

std::string GeneralDate(const SiteHost& host, const DateTime& t) {
  return FormatGeneralDate(t, PatternOf(host));
}

std::string GeneralText(const SiteHost& host, const DbValue& value) {
  return DbValueText(value, PatternOf(host));
}

}  // namespace vantrel::site
