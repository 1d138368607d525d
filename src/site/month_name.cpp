#include "site/month_name.h"

#include <array>

namespace vantrel::site {
namespace {

constexpr std::array<std::string_view, 12> kEnglish = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

}  // namespace

std::string MonthName(int month, std::string_view /*language*/) {
  // Only English is built in; other languages fall back to it.
  if (month < 1 || month > 12) return {};
  return std::string(kEnglish[static_cast<std::size_t>(month - 1)]);
}

}  // namespace vantrel::site
