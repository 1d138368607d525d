#include <windows.h>

#include <iterator>

#include "platform/win32/wide_text.h"
#include "platform/workstation/workstation.h"

namespace vantrel::workstation {

std::vector<std::string> LocaleMonthNames() {
  std::vector<std::string> names;
  for (int month = 0; month < 12; ++month) {
    wchar_t name[80];
    // The names as they stand alone, in a heading; not the forms used inside a date.
    const int length = ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, static_cast<LCTYPE>(LOCALE_SMONTHNAME1 + month),
                                         name, static_cast<int>(std::size(name)));
    if (length <= 1) return {};
    names.push_back(win32::Utf8FromWide(std::wstring_view(name, static_cast<std::size_t>(length - 1))));
  }
  return names;
}

}  // namespace vantrel::workstation
