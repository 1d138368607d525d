/*
 * Splits the current time into local calendar fields; struct tm counts years from 1900 and months
 * from 0, hence the additions.
 */
#include <time.h>

#include "platform/workstation/system_clock.h"

namespace vantrel::workstation {

DateTime SystemClock::Now() const {
  const time_t now = ::time(nullptr);
  struct tm local {};
  ::localtime_r(&now, &local);
  return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                  local.tm_hour,        local.tm_min,     local.tm_sec};
}

}  // namespace vantrel::workstation
