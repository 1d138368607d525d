// RecentOpen42: the recent and the open incident tables.

#include "site/recent_open.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "common/date_time.h"
#include "common/db_value.h"
#include "common/z5common32.h"
#include "seams/dispatch_db.h"
#include "site/db_rows.h"
#include "site/html_escape.h"
#include "site/incident_cells.h"
#include "site/table_grid.h"

namespace vantrel::site {
namespace {

// The cell of column |header| for the incident on the current row of |main|.
Result<std::string> FillCell(SiteHost& host, const std::string& header, const RowText& main,
                             const std::string& id, bool masked) {
  // Date, number, type and web comment are answered before the mask is looked at, so they show on
  // masked incidents too.
  if (header == "Date") return IncidentDateCell(host, main);
  if (header == "Inc #") return IncidentNumberCell(host, main, id);
  if (header == "Type") {
    VANTREL_FIELD_TEXT(type, main, "Describe");
    return EscapeHtml(type);
  }
  if (header == "WebComment") {
    VANTREL_FIELD_TEXT(comment, main, "WebComment");
    return EscapeHtml(comment);
  }

  const bool masked_rule = header == "Name" || header == "Location" || header == "Acres" ||
                           header == "Fuels" || header == "Resources" || header == "IC";
  // Tested before the mask: a header with no rule gives an empty cell on every row, masked or not.
  if (!masked_rule) return std::string();
  // Returning here also spares a masked incident the statements for acres, fuels, resources and
  // IC.
  if (masked) return std::string(kMasked);

  if (header == "Name") {
    VANTREL_FIELD_TEXT(name, main, "IncidentName");
    return EscapeHtml(name);
  }
  if (header == "Location") return IncidentLocationCell(main);
  // The branches below share these two: each gathers plain text into the cell, which stays empty
  // when the incident has no rows.
  std::string cell;
  Status status;
  if (header == "Acres") {
    // Only the first row counts; later ones are passed over without reading their fields. The
    // statement gives no order, so the first is whichever the database returns first.
    bool first = true;
    status =
        ForEachRowOfIncident(host, "SELECT Acres, IAcres FROM FireInfo WHERE IncidentID = ", id, "",
                             [&](const RowText& row) -> Status {
                               if (!first) return Status::Ok();
                               first = false;
                               VANTREL_FIELD_TEXT(initial, row, "IAcres");
                               VANTREL_FIELD_TEXT(acres, row, "Acres");
                               // The number only decides which text is shown, and the text goes in
                               // whole. Acres "12.5" is shown as it is; with Acres "0" the IAcres
                               // text is shown instead, even when that is empty.
                               cell = Z5Common32::LeadingNumber(acres) > 0 ? acres : initial;
                               return Status::Ok();
                             });
  } else if (header == "Fuels") {
    bool first = true;
    status = ForEachRowOfIncident(host, "SELECT IFuels FROM FireInfo WHERE IncidentID = ", id, "",
                                  [&](const RowText& row) -> Status {
                                    if (!first) return Status::Ok();
                                    first = false;
                                    VANTREL_FIELD_TEXT(fuels, row, "IFuels");
                                    cell = fuels;
                                    return Status::Ok();
                                  });
  } else if (header == "Resources") {
    status = ForEachRowOfIncident(host, "SELECT ResourceCode FROM Resource WHERE IncidentID = ", id,
                                  " ORDER BY ResourceCode", [&](const RowText& row) -> Status {
                                    VANTREL_FIELD_TEXT(code, row, "ResourceCode");
                                    // Each code brings its own space in front, so E1 and E2 give "
                                    // E1 E2", with a leading space.
                                    cell += " " + code;
                                    return Status::Ok();
                                  });
  } else if (header == "IC") {
    status = ForEachRowOfIncident(
        host, "SELECT ICName, ICEffective FROM IncidentIC WHERE IncidentID = ", id, "",
        [&](const RowText& row) -> Status {
          VANTREL_FIELD_TEXT(name, row, "ICName");
          VANTREL_FIELD_TEXT(effective, row, "ICEffective");
          // Each row replaces the one before, so with several rows the last one read stays.
          cell = name + " Effective " + effective;
          return Status::Ok();
        });
  }
  // Checked before the cell is used, so text gathered before a failed read is never shown as
  // complete.
  if (!status.ok()) return status;
  // Escaped once here for all four branches; escaping inside them as well would double it.
  return EscapeHtml(cell);
}

}  // namespace

std::string RecentOpenHeader(std::string_view field) {
  if (field == "Date/Time") return "Date";
  if (field == "Inc#/Fiscal") return "Inc #";
  return std::string(field);
}

std::string RecentOpenStatement(std::int16_t mode, const DateTime& today, bool bShowLE) {
  // The optional conditions are joined on as plain text, so each piece carries its own spaces to
  // keep the words apart.
  std::string sql =
      "SELECT IncidentID, IncidentDate, AgencyCode, IncidentNum, IncidentName, "
      "IncidentType.Describe, ";
  sql += " Location, WebComment, ActualLocation ";
  // An incident whose type has no row in IncidentType drops out of this join.
  sql += " FROM Incident, IncidentType ";
  sql += " WHERE Incident.IncidentTypeID = IncidentType.IncidentTypeID AND (Not NoVellComm) ";
  // On 12 January 2026 the limit is #01/08/2026#, so an incident at noon on the 8th is in and one
  // at exactly midnight is not. Jet reads such a date month first, whatever the host's own date
  // pattern.
  if (mode == 1)
    sql += " AND IncidentDate > #" + FormatDateTime(AddDays(today.DateOnly(), -4), "mm/dd/yyyy") +
           "# ";
  if (mode == 2) sql += " AND IncidentStatusID = 1 ";
  sql += " AND IncidentStatusID > -1 ";
  if (!bShowLE) sql += " AND Incident.IncidentTypeID <> 9 ";
  sql += " ORDER BY IncidentDate DESC ";
  return sql;
}

Status RecentOpen42(SiteHost& host, std::int16_t mode) {
  SiteState& state = host.State();
  // The grid's column count is 16-bit; entries beyond that many are not shown.
  const std::size_t field_count =
      std::min<std::size_t>(state.sFields.empty() ? 0 : state.sFields.size() - 1, 32767);
  // Entry 0 of the field list is not a column: five entries make four columns, and an empty list
  // makes none. The reset comes first because the header loop below relies on the grid's column
  // count and header list.
  ResetGrid(state, static_cast<std::int16_t>(field_count));
  // The rule of a column comes from its plain header; the page shows it escaped, since the
  // field names come from the database.
  std::vector<std::string> headers(state.sHead.size());
  for (int c = 1; c <= state.iCols; ++c) {
    const auto i = static_cast<std::size_t>(c);
    headers[i] = RecentOpenHeader(state.sFields[i]);
    state.sHead[i] = EscapeHtml(headers[i]);
  }

  const std::string sql = RecentOpenStatement(mode, host.Now().Now(), state.bShowLE);
  Result<std::unique_ptr<Snapshot>> rs = host.Db().Query(sql);
  if (!rs.ok()) return rs.status();
  Snapshot& snapshot = **rs;
  // One reader serves the whole loop and reads the row the snapshot stands on, so the snapshot may
  // move on only after the last cell is filled.
  const RowText main(host, snapshot);
  while (!snapshot.EndOfFile()) {
    // Added before its cells are read, so the row count already points at it below; a cell that
    // fails leaves this row partly filled.
    AddGridRow(state);
    host.DoEvents();
    Result<std::string> type = main.Text("Describe");
    if (!type.ok()) return type.status();
    // Masking goes by the type's description, while the statement leaves types out by number; the
    // two tests are independent.
    const bool masked = *type == kLawEnforcement;
    Result<std::string> id = main.Text("IncidentID");
    if (!id.ok()) return id.status();
    for (int c = 1; c <= state.iCols; ++c) {
      Result<std::string> cell =
          FillCell(host, headers[static_cast<std::size_t>(c)], main, *id, masked);
      if (!cell.ok()) return cell.status();
      GridCell(state, static_cast<std::int16_t>(c), state.lRows) = std::move(*cell);
    }
    snapshot.MoveNext();
    host.DoEvents();
  }
  // The loop can also end because reading failed, and without this check a table cut short would
  // pass for a full one.
  VANTREL_RETURN_IF_ERROR(snapshot.ReadError());
  snapshot.Close();
  return Status::Ok();
}

}  // namespace vantrel::site
