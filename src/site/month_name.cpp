/*
 * Picks a month's name from the caller's list or the English table, both indexed from zero, so
 * month 3 reads entry 2.
 */
#include "site/month_name.h"

#include <array>

namespace vantrel::site {
namespace {

constexpr std::array<std::string_view, 12> kEnglish = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

}  // namespace

std::string MonthName(int month, const std::vector<std::string>& local_names) {
  if (month < 1 || month > 12) return {};
  const auto index = static_cast<std::size_t>(month - 1);
  // An empty entry falls back to English for that month alone.
  if (local_names.size() == 12 && !local_names[index].empty()) return local_names[index];
  return std::string(kEnglish[index]);
}

}  // namespace vantrel::site
