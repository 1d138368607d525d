/*
 * Hands on the system's local time unchanged, since SYSTEMTIME holds full years and months from 1.
 */
#include <windows.h>

#include "platform/workstation/system_clock.h"

namespace vantrel::workstation {

DateTime SystemClock::Now() const {
  SYSTEMTIME local{};
  ::GetLocalTime(&local);
  return DateTime{local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
}

}  // namespace vantrel::workstation
