#pragma once
// Cells that the incident tables by type and by month share.

#include <string>
#include <string_view>

#include "common/status.h"
#include "seams/site_host.h"
#include "site/db_rows.h"

namespace vantrel::site {

// Name and location of a "Law Enforcement" incident (exact, case-sensitive type text).
inline constexpr std::string_view kMasked = "*******";
inline constexpr std::string_view kLawEnforcement = "Law Enforcement";

// "mm/dd/yyyy hh:mm" of the field IncidentDate of |row|.
Result<std::string> IncidentDateCell(const SiteHost& host, const RowText& row);

// AgencyCode + "-" + IncidentNum, then "<br>" + Describe of each job code of incident |id|
// in Sequence order; escaped.
Result<std::string> IncidentNumberCell(SiteHost& host, const RowText& row, const std::string& id);

// ActualLocation when it holds more than blanks, else Location; escaped.
Result<std::string> IncidentLocationCell(const RowText& row);

// Adds a row to the grid and fills its columns 1..6 as Date, Inc #, Name, Type, Location,
// Comment from |row| (the incident statement's fields): a "Law Enforcement" incident gets
// kMasked as name and location. The grid must have at least six columns.
Status AddIncidentRow(SiteHost& host, const RowText& row);

// |text| without leading and trailing blanks.
std::string_view TrimBlanks(std::string_view text);

}  // namespace vantrel::site
