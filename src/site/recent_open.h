#pragma once
// RecentOpen42: the recent (mode 1) and open (mode 2) incident tables, filled into the table
// grid from the dispatch database. The columns are host.State().sFields, left to right.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/date_time.h"
#include "common/status.h"
#include "seams/site_host.h"

namespace vantrel::site {

// The header shown for a configured field name: "Date/Time" -> "Date", "Inc#/Fiscal" ->
// "Inc #", anything else unchanged. The cell rule is chosen from the header.
std::string RecentOpenHeader(std::string_view field);

// The main statement of |mode| on the day of |today| (only its date counts).
std::string RecentOpenStatement(std::int16_t mode, const DateTime& today, bool bShowLE);

// Replaces the grid with the incidents of |mode|: 1 those dated after midnight four days
// before today, 2 the open ones; newest first. Incidents flagged NoVellComm, with a
// negative status, or (unless bShowLE) of type 9 are left out; the identifying cells of a
// "Law Enforcement" incident read "*******". Database text is escaped for HTML. Pending
// events run twice per row. A failing query ends the routine with its error; the grid then
// holds the rows filled so far.
Status RecentOpen42(SiteHost& host, std::int16_t mode);

}  // namespace vantrel::site
