#include "site/recent_open.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "common/date_time.h"
#include "common/db_value.h"
#include "common/dispatch_db.h"
#include "common/z5common32.h"
#include "site/html_escape.h"
#include "site/table_grid.h"

namespace vantrel::site {
namespace {

constexpr std::string_view kMasked = "*******";
constexpr std::string_view kLawEnforcement = "Law Enforcement";

// Reads fields of the current row as text under the program's rules.
class RowReader {
 public:
  RowReader(const Snapshot& snapshot, std::string date_pattern)
      : snapshot_(snapshot), date_pattern_(std::move(date_pattern)) {}

  Result<DbValue> Value(std::string_view field) const { return snapshot_.Value(field); }

  Result<std::string> Text(std::string_view field) const {
    Result<DbValue> value = snapshot_.Value(field);
    if (!value.ok()) return value.status();
    return DbValueText(*value, date_pattern_);
  }

 private:
  const Snapshot& snapshot_;
  std::string date_pattern_;
};

#define VANTREL_ASSIGN_TEXT(var, reader, field)         \
  std::string var;                                      \
  do {                                                  \
    Result<std::string> var##_r = (reader).Text(field); \
    if (!var##_r.ok()) return var##_r.status();         \
    var = std::move(*var##_r);                          \
  } while (0)

// One small query per cell: runs |sql| and hands every row to |each| in order.
template <typename Each>
Status ForEachRow(SiteHost& host, const std::string& sql, Each each) {
  Result<std::unique_ptr<Snapshot>> rs = host.Db().Query(sql);
  if (!rs.ok()) return rs.status();
  Snapshot& snapshot = **rs;
  const RowReader row(snapshot, host.GeneralDatePattern());
  Status status;
  while (status.ok() && !snapshot.EndOfFile()) {
    status = each(row);
    snapshot.MoveNext();
  }
  snapshot.Close();
  return status;
}

std::string TrimSpaces(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

// The cell of column |header| for the incident on the current row of |main|.
Result<std::string> FillCell(SiteHost& host, const std::string& header, const RowReader& main,
                             const std::string& id, bool masked) {
  if (header == "Date") {
    Result<DbValue> date = main.Value("IncidentDate");
    if (!date.ok()) return date.status();
    if (const auto* t = std::get_if<DateTime>(&*date))
      return FormatDateTime(*t, "mm/dd/yyyy hh:mm");
    return EscapeHtml(DbValueText(*date, host.GeneralDatePattern()));
  }
  if (header == "Inc #") {
    VANTREL_ASSIGN_TEXT(agency, main, "AgencyCode");
    VANTREL_ASSIGN_TEXT(number, main, "IncidentNum");
    std::string cell = EscapeHtml(agency) + "-" + EscapeHtml(number);
    Status status = ForEachRow(
        host, "SELECT * FROM IncidentJobCode WHERE IncidentID = " + id + " ORDER BY Sequence",
        [&](const RowReader& row) -> Status {
          VANTREL_ASSIGN_TEXT(code, row, "Describe");
          cell += "<br>" + EscapeHtml(code);
          return Status::Ok();
        });
    if (!status.ok()) return status;
    return cell;
  }
  if (header == "Type") {
    VANTREL_ASSIGN_TEXT(type, main, "Describe");
    return EscapeHtml(type);
  }
  if (header == "WebComment") {
    VANTREL_ASSIGN_TEXT(comment, main, "WebComment");
    return EscapeHtml(comment);
  }

  const bool masked_rule = header == "Name" || header == "Location" || header == "Acres" ||
                           header == "Fuels" || header == "Resources" || header == "IC";
  if (!masked_rule) return std::string();
  if (masked) return std::string(kMasked);

  if (header == "Name") {
    VANTREL_ASSIGN_TEXT(name, main, "IncidentName");
    return EscapeHtml(name);
  }
  if (header == "Location") {
    VANTREL_ASSIGN_TEXT(location, main, "Location");
    VANTREL_ASSIGN_TEXT(actual, main, "ActualLocation");
    return EscapeHtml(TrimSpaces(actual).empty() ? location : actual);
  }
  std::string cell;
  Status status;
  if (header == "Acres") {
    bool first = true;
    status = ForEachRow(host, "SELECT Acres, IAcres FROM FireInfo WHERE IncidentID = " + id,
                        [&](const RowReader& row) -> Status {
                          if (!first) return Status::Ok();
                          first = false;
                          VANTREL_ASSIGN_TEXT(initial, row, "IAcres");
                          VANTREL_ASSIGN_TEXT(acres, row, "Acres");
                          cell = Z5Common32::LeadingNumber(acres) > 0 ? acres : initial;
                          return Status::Ok();
                        });
  } else if (header == "Fuels") {
    bool first = true;
    status = ForEachRow(host, "SELECT IFuels FROM FireInfo WHERE IncidentID = " + id,
                        [&](const RowReader& row) -> Status {
                          if (!first) return Status::Ok();
                          first = false;
                          VANTREL_ASSIGN_TEXT(fuels, row, "IFuels");
                          cell = fuels;
                          return Status::Ok();
                        });
  } else if (header == "Resources") {
    status = ForEachRow(
        host,
        "SELECT ResourceCode FROM Resource WHERE IncidentID = " + id + " ORDER BY ResourceCode",
        [&](const RowReader& row) -> Status {
          VANTREL_ASSIGN_TEXT(code, row, "ResourceCode");
          cell += " " + code;
          return Status::Ok();
        });
  } else if (header == "IC") {
    status = ForEachRow(host, "SELECT ICName, ICEffective FROM IncidentIC WHERE IncidentID = " + id,
                        [&](const RowReader& row) -> Status {
                          VANTREL_ASSIGN_TEXT(name, row, "ICName");
                          VANTREL_ASSIGN_TEXT(effective, row, "ICEffective");
                          cell = name + " Effective " + effective;
                          return Status::Ok();
                        });
  }
  if (!status.ok()) return status;
  return EscapeHtml(cell);
}

}  // namespace

std::string RecentOpenHeader(std::string_view field) {
  if (field == "Date/Time") return "Date";
  if (field == "Inc#/Fiscal") return "Inc #";
  return std::string(field);
}

std::string RecentOpenStatement(std::int16_t mode, const DateTime& today, bool bShowLE) {
  std::string sql =
      "SELECT IncidentID, IncidentDate, AgencyCode, IncidentNum, IncidentName, "
      "IncidentType.Describe, ";
  sql += " Location, WebComment, ActualLocation ";
  sql += " FROM Incident, IncidentType ";
  sql += " WHERE Incident.IncidentTypeID = IncidentType.IncidentTypeID AND (Not NoVellComm) ";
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
  ResetGrid(state, static_cast<std::int16_t>(field_count));
  // The rule of a column comes from its plain header; the page shows it escaped, since the
  // field names come from the database.
  std::vector<std::string> headers(state.sHead.size());
  for (std::int16_t c = 1; c <= state.iCols; ++c) {
    const auto i = static_cast<std::size_t>(c);
    headers[i] = RecentOpenHeader(state.sFields[i]);
    state.sHead[i] = EscapeHtml(headers[i]);
  }

  const std::string sql = RecentOpenStatement(mode, host.Now().Now(), state.bShowLE);
  Result<std::unique_ptr<Snapshot>> rs = host.Db().Query(sql);
  if (!rs.ok()) return rs.status();
  Snapshot& snapshot = **rs;
  const RowReader main(snapshot, host.GeneralDatePattern());
  while (!snapshot.EndOfFile()) {
    AddGridRow(state);
    host.DoEvents();
    Result<std::string> type = main.Text("Describe");
    if (!type.ok()) return type.status();
    const bool masked = *type == kLawEnforcement;
    Result<std::string> id = main.Text("IncidentID");
    if (!id.ok()) return id.status();
    for (std::int16_t c = 1; c <= state.iCols; ++c) {
      Result<std::string> cell =
          FillCell(host, headers[static_cast<std::size_t>(c)], main, *id, masked);
      if (!cell.ok()) return cell.status();
      GridCell(state, c, state.lRows) = std::move(*cell);
    }
    snapshot.MoveNext();
    host.DoEvents();
  }
  snapshot.Close();
  return Status::Ok();
}

#undef VANTREL_ASSIGN_TEXT

}  // namespace vantrel::site
