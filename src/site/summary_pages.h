#pragma once
// The month tables and the calendar-year summary, filled into the table grid; the caller
// writes the grid with SaveArray.

#include <cstdint>
#include <string>

#include "common/status.h"
#include "seams/site_host.h"

namespace vantrel::site {

// The statement of the incidents of month |m| of year |y|: from midnight of its first day,
// up to (not including) midnight of the first day of the next month.
std::string MonthStatement(std::int16_t m, std::int32_t y, bool bShowLE);

// Replaces the grid by the incidents of month entry |i| (1..12) of iMonth and lYear,
// newest first; type 9 only with bShowLE. "Law Enforcement" incidents show "*******" as
// name and location. Database text is escaped. Pending events run once per incident. A
// database error ends the routine; the grid then holds the rows filled so far.
Status BuildMonth(SiteHost& host, std::int16_t i);

// Replaces the grid by the number of incidents of each type in the current calendar year
// (every type, type 9 included) and a last row "Total Incidents".
Status BuildYTD(SiteHost& host);

}  // namespace vantrel::site
