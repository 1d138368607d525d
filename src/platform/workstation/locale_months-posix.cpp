#include <ctime>
#include <iterator>
#include <locale>
#include <sstream>

#include "common/utf8.h"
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

  // As wide characters, whatever character set the locale writes in (a Latin-1 locale's
  // "d\xE9cembre" is no UTF-8), and then in UTF-8, as every page is.
  std::vector<std::string> names;
  const auto& put = std::use_facet<std::time_put<wchar_t>>(user);
  for (int month = 0; month < 12; ++month) {
    std::tm date{};
    date.tm_year = 100;
    date.tm_mon = month;
    date.tm_mday = 1;
    std::wostringstream out;
    out.imbue(user);
    put.put(std::ostreambuf_iterator<wchar_t>(out), out, L' ', &date, 'B');
    std::string text;
    for (const wchar_t c : out.str()) {
      if (c < 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {};
      AppendUtf8(text, static_cast<char32_t>(c));
    }
    if (text.empty()) return {};
    names.push_back(std::move(text));
  }
  return names;
}

}  // namespace vantrel::workstation
