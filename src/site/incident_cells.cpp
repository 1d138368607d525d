/*
 * Turns one row of the incident statement into one row of the shared grid in SiteState.
 * AddIncidentRow appends the grid row first, then asks the cell functions for escaped text and
 * stores it by column. An error is passed up at once and leaves the row that was added partly
 * filled.
 */
#include "site/incident_cells.h"

#include "common/date_time.h"
#include "site/html_escape.h"
#include "site/table_grid.h"

namespace vantrel::site {

std::string_view TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  // Empty or all blanks: without this return, the substr below would start at npos and throw.
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

Result<std::string> IncidentDateCell(const SiteHost& /*host*/, const RowText& row) {
  Result<DbValue> date = row.Value("IncidentDate");
  if (!date.ok()) return date.status();
  if (const auto* t = std::get_if<DateTime>(&*date)) return FormatDateTime(*t, "mm/dd/yyyy hh:mm");
  // Not a date (a null date): whatever the field holds, as text.
  VANTREL_FIELD_TEXT(text, row, "IncidentDate");
  return EscapeHtml(text);
}

// The "<br>" is joined on outside EscapeHtml so that it stays markup: agency "E4", number "17" and
// codes "Fire" and "Smoke" give "E4-17<br>Fire<br>Smoke".
Result<std::string> IncidentNumberCell(SiteHost& host, const RowText& row, const std::string& id) {
  VANTREL_FIELD_TEXT(agency, row, "AgencyCode");
  VANTREL_FIELD_TEXT(number, row, "IncidentNum");
  std::string cell = EscapeHtml(agency) + "-" + EscapeHtml(number);
  Status status =
      ForEachRowOfIncident(host, "SELECT * FROM IncidentJobCode WHERE IncidentID = ", id,
                           " ORDER BY Sequence", [&](const RowText& job) -> Status {
                             VANTREL_FIELD_TEXT(code, job, "Describe");
                             cell += "<br>" + EscapeHtml(code);
                             return Status::Ok();
                           });
  if (!status.ok()) return status;
  return cell;
}

Result<std::string> IncidentLocationCell(const RowText& row) {
  VANTREL_FIELD_TEXT(location, row, "Location");
  VANTREL_FIELD_TEXT(actual, row, "ActualLocation");
  // Trimming serves the test only; the chosen text keeps its own blanks. An ActualLocation of
  // three blanks gives Location.
  return EscapeHtml(TrimBlanks(actual).empty() ? location : actual);
}

Status AddIncidentRow(SiteHost& host, const RowText& row) {
  SiteState& state = host.State();
  AddGridRow(state);
  // Read after AddGridRow, so that it is the index of the new row.
  const std::int32_t r = state.lRows;
  VANTREL_FIELD_TEXT(id, row, "IncidentID");
  VANTREL_FIELD_TEXT(type, row, "Describe");

  Result<std::string> date = IncidentDateCell(host, row);
  if (!date.ok()) return date.status();
  GridCell(state, 1, r) = std::move(*date);
  Result<std::string> number = IncidentNumberCell(host, row, id);
  if (!number.ok()) return number.status();
  GridCell(state, 2, r) = std::move(*number);
  // Compared with the raw type text, before escaping. Name and location are not even read in this
  // case, while number, type and comment are filled as for other incidents.
  if (type == kLawEnforcement) {
    GridCell(state, 3, r) = kMasked;
    GridCell(state, 5, r) = kMasked;
  } else {
    VANTREL_FIELD_TEXT(name, row, "IncidentName");
    GridCell(state, 3, r) = EscapeHtml(name);
    Result<std::string> location = IncidentLocationCell(row);
    if (!location.ok()) return location.status();
    GridCell(state, 5, r) = std::move(*location);
  }
  GridCell(state, 4, r) = EscapeHtml(type);
  VANTREL_FIELD_TEXT(comment, row, "WebComment");
  GridCell(state, 6, r) = EscapeHtml(comment);
  return Status::Ok();
}

}  // namespace vantrel::site
