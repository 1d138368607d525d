/*
 * Turns each row of the type table into one incident page and sends it before the next type
 * begins. TypePage hands WriteTablePage a name, an escaped title and a callback that lays out the
 * grid and fills it from the type's query. The grid lives in the host's state and is reused from
 * type to type. An error status is passed back out of the nested callbacks and ends the run.
 */
#include "site/type_pages.h"

#include "common/number_text.h"
#include "common/z5common32.h"
#include "site/db_rows.h"
#include "site/html_escape.h"
#include "site/incident_cells.h"
#include "site/page_memo.h"
#include "site/save_array.h"
#include "site/table_grid.h"

namespace vantrel::site {
namespace {

constexpr std::int32_t kFireType = 2;

// ResetGrid has to come first, since it empties sHead and sets the iCols that bounds the loop. The
// layouts differ in column 4 and in the seventh column, which only fires have.
void SetLayout(SiteState& state, bool fire) {
  ResetGrid(state, fire ? 7 : 6);
  const char* general[] = {"Date", "Inc #", "Name", "Type", "Location", "Comment"};
  const char* fire_layout[] = {"Date", "Inc #", "Name", "Acres", "Location", "Comment", "Fire #"};
  for (std::int16_t c = 1; c <= state.iCols; ++c)
    state.sHead[static_cast<std::size_t>(c)] = fire ? fire_layout[c - 1] : general[c - 1];
}

// Acres and fire number of incident |id| into columns 4 and 7 of the last row.
Status FireCells(SiteHost& host, const std::string& id) {
  SiteState& state = host.State();
  // These references hold only as long as no row is added, because AddGridRow resizes the columns.
  std::string& acres_cell = GridCell(state, 4, state.lRows);
  std::string& fire_cell = GridCell(state, 7, state.lRows);
  // An incident without a FireInfo row keeps the dot in both cells.
  acres_cell = ".";
  fire_cell = ".";
  bool first = true;
  return ForEachRowOfIncident(host, "SELECT FireNum, Acres FROM FireInfo WHERE IncidentID = ", id,
                              "", [&](const RowText& row) -> Status {
                                // Only the first FireInfo row counts; later ones are passed over
                                // without an error.
                                if (!first) return Status::Ok();
                                first = false;
                                VANTREL_FIELD_TEXT(acres, row, "Acres");
                                const double value = Z5Common32::LeadingNumber(acres);
                                // Acres of 0 leave the dot; 12.345 becomes 12.35, and 40 stays 40.
                                if (value > 0)
                                  acres_cell = NumberText(
                                      Z5Common32::RoundSng(static_cast<float>(value), 2), 7);
                                VANTREL_FIELD_TEXT(fire_num, row, "FireNum");
                                if (!fire_num.empty()) fire_cell = EscapeHtml(fire_num);
                                return Status::Ok();
                              });
}

// One incident row of the current type's page.
Status IncidentRow(SiteHost& host, const RowText& row, bool fire) {
  // Must come first: FireCells writes into the last row, which is the one added here.
  VANTREL_RETURN_IF_ERROR(AddIncidentRow(host, row));
  if (!fire) return Status::Ok();
  VANTREL_FIELD_TEXT(id, row, "IncidentID");
  return FireCells(host, id);
}

Status TypePage(SiteHost& host, PageMemo* pages, const RowText& type_row) {
  SiteState& state = host.State();
  Result<double> id = type_row.Number("IncidentTypeID");
  if (!id.ok()) return id.status();
  // The same rounded number names the page and selects its incidents.
  const std::int32_t t = Z5Common32::RoundToInt32(*id);
  VANTREL_FIELD_TEXT(describe, type_row, "Describe");
  const bool fire = t == kFireType;
  const std::string name = "inctype" + IntText(t);
  VANTREL_RETURN_IF_ERROR(WriteTablePage(host, pages, name, EscapeHtml(describe), [&] {
    // The reset inside the callback keeps rows of the type before off this page.
    SetLayout(state, fire);
    return ForEachRow(host, TypePageStatement(t, host.Now().Now(), state.bShowLE),
                      [&](const RowText& row) -> Status {
                        VANTREL_RETURN_IF_ERROR(IncidentRow(host, row, fire));
                        host.DoEvents();
                        return Status::Ok();
                      });
  }));
  return host.SendFile(name);
}

}  // namespace

// For 7 March 2026 the limit is 02/03/2026 at midnight, and the comparison is strict: 00:00 on
// that day is out, 00:01 is in.
std::string TypePageStatement(std::int32_t t, const DateTime& today, bool bShowLE) {
  std::string sql =
      "SELECT IncidentID, IncidentDate, AgencyCode, IncidentNum, IncidentName, "
      "IncidentType.Describe, ";
  sql += " Location, ActualLocation, WebComment, MgtCodePrefix, MgtCodeNumber ";
  sql += " FROM Incident, IncidentType ";
  sql += " WHERE Incident.IncidentTypeID = IncidentType.IncidentTypeID AND Not NoVellCOMM ";
  sql +=
      " AND IncidentDate > #" + FormatDateTime(AddDays(today.DateOnly(), -32), "mm/dd/yyyy") + "# ";
  sql += " AND Incident.IncidentTypeID = " + IntText(t);
  sql += " AND IncidentStatusID > -1 ";
  // For type 9 this contradicts the type condition above, so its page is written without rows
  // rather than skipped.
  if (!bShowLE) sql += " AND Incident.IncidentTypeID <> 9 ";
  sql += " ORDER BY IncidentDate DESC ";
  return sql;
}

Status BuildHandleSendTypes(SiteHost& host, PageMemo* pages) {
  return ForEachRow(host, "SELECT IncidentTypeID, Describe FROM IncidentType",
                    [&](const RowText& row) { return TypePage(host, pages, row); });
}

}  // namespace vantrel::site
