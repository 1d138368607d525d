#include "site/summary_pages.h"

#include "common/number_text.h"
#include "common/z5common32.h"
#include "site/db_rows.h"
#include "site/html_escape.h"
#include "site/incident_cells.h"
#include "site/table_grid.h"

namespace vantrel::site {
std::string MonthStatement(std::int16_t m, std::int32_t y, bool bShowLE) {
  const std::int32_t next_month = m == 12 ? 1 : m + 1;
  const std::int32_t next_year = m == 12 ? y + 1 : y;
  std::string sql =
      "SELECT Incident.IncidentID, IncidentDate, AgencyCode, IncidentNum, IncidentName, "
      "IncidentType.Describe, ";
  sql += " Location, ActualLocation, WebComment ";
  sql += " FROM Incident, IncidentType ";
  sql += " WHERE Incident.IncidentTypeID = IncidentType.IncidentTypeID  AND Not NoVellCOMM ";
  // From midnight: an incident in the first minute of the month belongs on its page.
  sql += " AND IncidentDate >= #" + IntText(m) + "/1/" + IntText(y) + "# ";
  sql += " AND IncidentDate < #" + IntText(next_month) + "/1/" + IntText(next_year) + "# ";
  if (!bShowLE) sql += " AND Incident.IncidentTypeID <> 9 ";
  sql += " AND IncidentStatusID > -1 ";
  sql += " ORDER BY IncidentDate DESC ";
  return sql;
}

Status BuildMonth(SiteHost& host, std::int16_t i) {
  SiteState& state = host.State();
  const auto at = static_cast<std::size_t>(i);
  ResetGrid(state, 6);
  const char* headers[] = {"Date", "Inc #", "Name", "Type", "Location", "Comment"};
  for (std::int16_t c = 1; c <= 6; ++c) state.sHead[static_cast<std::size_t>(c)] = headers[c - 1];
  if (i < 1 || i > 12)
    return Error(ErrorCode::kInvalidInput, "month entry " + IntText(i) + " is not 1..12");

  return ForEachRow(host, MonthStatement(state.iMonth[at], state.lYear[at], state.bShowLE),
                    [&](const RowText& row) -> Status {
                      VANTREL_RETURN_IF_ERROR(AddIncidentRow(host, row));
                      host.DoEvents();
                      return Status::Ok();
                    });
}

Status BuildYTD(SiteHost& host) {
  SiteState& state = host.State();
  ResetGrid(state, 2);
  state.sHead[1] = "Incident Type";
  state.sHead[2] = "# of Incidents";
  // The year of the month tables, which the page's title names: they were taken at the
  // cycle's start, and a cycle that runs past midnight on New Year's Eve would otherwise
  // title the page with one year and count the next.
  const std::int32_t year = state.lYear[1];

  std::string sql = "SELECT IncidentType.Describe, Count(*) AS Ct FROM Incident, IncidentType ";
  sql += " WHERE Incident.IncidentTypeID = IncidentType.IncidentTypeID ";
  sql += " AND IncidentYear = " + IntText(year);
  sql += " AND IncidentStatusID > -1  AND Not NoVellCOMM ";
  sql += " GROUP BY IncidentType.Describe ";
  sql += " ORDER BY IncidentType.Describe ";

  // Wide enough for any sum of 32-bit counts: IncidentType need not hold each ID once, and
  // a repeated type multiplies the joined rows.
  std::int64_t total = 0;
  VANTREL_RETURN_IF_ERROR(ForEachRow(host, sql, [&](const RowText& row) -> Status {
    Result<double> count = row.Number("Ct");
    if (!count.ok()) return count.status();
    const std::int32_t ct = Z5Common32::RoundToInt32(*count);
    if (ct > 0) {
      VANTREL_FIELD_TEXT(type, row, "Describe");
      AddGridRow(state);
      GridCell(state, 1, state.lRows) = EscapeHtml(type);
      GridCell(state, 2, state.lRows) = IntText(ct);
      total += ct;
    }
    host.DoEvents();
    return Status::Ok();
  }));
  AddGridRow(state);
  GridCell(state, 1, state.lRows) = "Total Incidents";
  GridCell(state, 2, state.lRows) = IntText(total);
  return Status::Ok();
}

}  // namespace vantrel::site
