#pragma once
// The form in which Date/Time values are kept in the query engine: days since 1899-12-30
// plus the time of day as a fraction, counted forward across the whole range (unlike the
// file's serial, whose fraction runs forward while the day part is negative before 1900).
// A loaded value and a date literal of the same second give the same double, so
// comparisons are exact.

#include "common/date_time.h"

namespace vantrel::jet {

double DateKey(const DateTime& t);
DateTime FromDateKey(double key);

}  // namespace vantrel::jet
