#include <ctime>
#include <iterator>
#include <locale>
#include <sstream>

#include "platform/workstation/workstation.h"

namespace vantrel::workstation {

std::vector<std::string> LocaleMonthNames() {
  std::locale user;
  try {
    user = std::locale("");
  } catch (const std::runtime_error&) {
    return {};  // the environment names a locale this machine does not have
  }
  const std::string name = user.name();
  if (name == "C" || name == "POSIX") return {};

  std::vector<std::string> names;
  const auto& put = std::use_facet<std::time_put<char>>(user);
  for (int month = 0; month < 12; ++month) {
    std::tm date{};
    date.tm_year = 100;
    date.tm_mon = month;
    date.tm_mday = 1;
    std::ostringstream out;
    out.imbue(user);
    put.put(std::ostreambuf_iterator<char>(out), out, ' ', &date, 'B');
    names.push_back(out.str());
    if (names.back().empty()) return {};
  }
  return names;
}

}  // namespace vantrel::workstation
