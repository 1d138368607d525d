/*
 * Fills the four-column grid of resources with escaped, ready-to-write cell text. BuildResources
 * resets the grid, opens the look-up tables and runs one query over Resource; ResourceRow then
 * turns each record into a grid row, asking StatusCell and either IncidentCell or HomeCell for the
 * looked-up cells. One Lookups object serves the whole run. An error from any step is passed
 * straight up, and the rows filled before it stay in the grid.
 */
#include "site/resource_page.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>

#include "common/z5common32.h"
#include "site/db_rows.h"
#include "site/html_escape.h"
#include "site/incident_cells.h"
#include "site/table_grid.h"

namespace vantrel::site {
namespace {

// Compared with the unrounded StatusID in ResourceRow, whereas StatusCell rounds it first. A value
// of 2.4 would look up status 2 but not be bold.
constexpr std::array<std::int32_t, 9> kBoldStatuses = {2, 3, 4, 5, 7, 14, 16, 17, 22};

// The keyed lookup tables of one call, closed when it ends.
struct Lookups {
  std::unique_ptr<KeyedTable> incident;
  std::unique_ptr<KeyedTable> idl;
  std::unique_ptr<KeyedTable> status;
  // IncidentTypeID -> Describe, to recognise incidents of the masked type.
  std::map<std::int32_t, std::string> types;

  // OpenLookups can fail after opening one or two tables, so a pointer may still be null here. The
  // tables are closed before the members release them.
  ~Lookups() {
    for (auto* table : {&incident, &idl, &status})
      if (*table) (*table)->Close();
  }
};

Result<std::unique_ptr<KeyedTable>> OpenKeyed(SiteHost& host, const char* table,
                                              const char* index) {
  return host.Db().OpenTable(table, index);
}

Status OpenLookups(SiteHost& host, Lookups& lookups) {
  auto incident = OpenKeyed(host, "Incident", "IncidentID");
  if (!incident.ok()) return incident.status();
  lookups.incident = std::move(*incident);
  auto idl = OpenKeyed(host, "IDL", "PrimaryKey");
  if (!idl.ok()) return idl.status();
  lookups.idl = std::move(*idl);
  auto status = OpenKeyed(host, "Status", "StatusID");
  if (!status.ok()) return status.status();
  lookups.status = std::move(*status);
  return ForEachRow(host, "SELECT IncidentTypeID, Describe FROM IncidentType",
                    [&](const RowText& row) -> Status {
                      Result<double> id = row.Number("IncidentTypeID");
                      if (!id.ok()) return id.status();
                      VANTREL_FIELD_TEXT(describe, row, "Describe");
                      // emplace keeps the first description when two rows round to the same type
                      // ID.
                      lookups.types.emplace(Z5Common32::RoundToInt32(*id), std::move(describe));
                      return Status::Ok();
                    });
}

// The numeric value of a field read as text: its leading number, 0 for a null.
Result<double> NumericField(const RowText& row, std::string_view field) {
  VANTREL_FIELD_TEXT(text, row, field);
  return Z5Common32::LeadingNumber(text);
}

Result<std::string> StatusCell(const SiteHost& host, KeyedTable& status, double status_id) {
  Result<bool> found = status.Seek(DbValue(std::int64_t{Z5Common32::RoundToInt32(status_id)}));
  if (!found.ok()) return found.status();
  if (!*found) return std::string(".");
  VANTREL_FIELD_TEXT(code, KeyedRow(host, status), "StatusCode");
  return EscapeHtml(code);
}

// An incident that isn't found gives "." rather than an error; failures of the seek itself are
// returned.
Result<std::string> IncidentCell(const SiteHost& host, Lookups& lookups, std::int32_t n) {
  Result<bool> found = lookups.incident->Seek(DbValue(std::int64_t{n}));
  if (!found.ok()) return found.status();
  if (!*found) return std::string(".");
  const KeyedRow incident(host, *lookups.incident);
  VANTREL_FIELD_TEXT(agency, incident, "AgencyCode");
  VANTREL_FIELD_TEXT(number, incident, "IncidentNum");
  VANTREL_FIELD_TEXT(name, incident, "IncidentName");
  Result<DbValue> type_id = lookups.incident->Value("IncidentTypeID");
  if (!type_id.ok()) return type_id.status();
  const auto type = lookups.types.find(Z5Common32::RoundToInt32(DbValueNumber(*type_id)));
  // The comparison is exact, including letter case, and a type missing from the map leaves the
  // name readable. Number 26-402 of agency KXA with a masked name gives "*KXA-26-402: ********",
  // seven asterisks of mask and the closing one.
  const bool masked = type != lookups.types.end() && type->second == kLawEnforcement;
  return "*" + EscapeHtml(agency) + "-" + EscapeHtml(number) + ": " +
         (masked ? std::string(kMasked) : EscapeHtml(name)) + "*";
}

Result<std::string> HomeCell(const SiteHost& host, KeyedTable& idl, double idl_id) {
  // The key is passed as a double without rounding, unlike the status and incident keys.
  Result<bool> found = idl.Seek(DbValue(idl_id));
  if (!found.ok()) return found.status();
  if (!*found) return std::string(".");
  VANTREL_FIELD_TEXT(describe, KeyedRow(host, idl), "Describe");
  return EscapeHtml(describe);
}

Status ResourceRow(SiteHost& host, Lookups& lookups, const RowText& row) {
  SiteState& state = host.State();
  // Read before the grid row is added, so a failure here leaves no row behind. A later failure
  // leaves the new row partly filled.
  Result<double> status_id = NumericField(row, "StatusID");
  if (!status_id.ok()) return status_id.status();
  bool bold = false;
  if (state.bBold) {
    const double id = *status_id;
    bold = std::any_of(kBoldStatuses.begin(), kBoldStatuses.end(),
                       [&](std::int32_t s) { return id == s; });
  }

  AddGridRow(state);
  const std::int32_t r = state.lRows;
  VANTREL_FIELD_TEXT(code, row, "ResourceCode");
  VANTREL_FIELD_TEXT(describe, row, "Describe");
  GridCell(state, 1, r) = EscapeHtml(code);
  GridCell(state, 2, r) = EscapeHtml(describe);

  Result<std::string> status = StatusCell(host, *lookups.status, *status_id);
  if (!status.ok()) return status.status();
  GridCell(state, 3, r) = std::move(*status);

  Result<double> incident_id = NumericField(row, "IncidentID");
  if (!incident_id.ok()) return incident_id.status();
  const std::int32_t n = Z5Common32::RoundToInt32(*incident_id);
  Result<std::string> location = std::string();
  // A null incident counts as 0, so null, zero and negative values lead to the home location. An
  // assigned incident that is missing gives "." and does not fall back to the home.
  if (n >= 1) {
    location = IncidentCell(host, lookups, n);
  } else {
    Result<double> idl_id = NumericField(row, "IDLID");
    if (!idl_id.ok()) return idl_id.status();
    location = HomeCell(host, *lookups.idl, *idl_id);
  }
  if (!location.ok()) return location.status();
  GridCell(state, 4, r) = std::move(*location);

  // Done last, so that the tags go around text already escaped and also around the "." cells.
  if (bold) {
    for (std::int16_t c = 1; c <= 4; ++c)
      GridCell(state, c, r) = "<b>" + GridCell(state, c, r) + "</b>";
  }
  return Status::Ok();
}

}  // namespace

Status BuildResources(SiteHost& host) {
  SiteState& state = host.State();
  ResetGrid(state, 4);
  state.sHead[1] = "ID";
  state.sHead[2] = "Resource";
  state.sHead[3] = "Status";
  state.sHead[4] = "Location";

  // Must outlive the ForEachRow call below, whose callback uses these tables for each row.
  Lookups lookups;
  VANTREL_RETURN_IF_ERROR(OpenLookups(host, lookups));
  std::string sql = "SELECT * FROM Resource WHERE Vantrel AND NOT Purged ORDER BY ";
  // Exactly 1 puts IDLID first; other values sort by ResourceCode alone.
  if (state.iSort == 1) sql += " IDLID, ";
  sql += " ResourceCode ";
  return ForEachRow(host, sql, [&](const RowText& row) { return ResourceRow(host, lookups, row); });
}

}  // namespace vantrel::site
