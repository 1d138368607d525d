/*
 * Hands query results to callers as text, row by row. ForEachRow owns the snapshot and lends one
 * RowText to the callback; ForEachRowOfIncident checks the ID before it builds the statement.
 * RowText and KeyedRow hold only references, so the host and the result must outlive them.
 */
#include "site/db_rows.h"

#include "common/number_text.h"
#include "site/general_date.h"

namespace vantrel::site {

Result<std::string> RowText::Text(std::string_view field) const {
  Result<DbValue> value = snapshot_.Value(field);
  if (!value.ok()) return value.status();
  // Text is most of what the pages read: handed on as it is, without the date form.
  if (auto* text = std::get_if<std::string>(&*value)) return std::move(*text);
  return GeneralText(host_, *value);
}

Result<double> RowText::Number(std::string_view field) const {
  Result<DbValue> value = snapshot_.Value(field);
  if (!value.ok()) return value.status();
  return DbValueNumber(*value);
}

Status ForEachRow(SiteHost& host, const std::string& sql,
                  const std::function<Status(const RowText&)>& each) {
  Result<std::unique_ptr<Snapshot>> rs = host.Db().Query(sql);
  if (!rs.ok()) return rs.status();
  Snapshot& snapshot = **rs;
  // Made once: it refers to the snapshot, so after MoveNext the same object reads the next row.
  const RowText row(host, snapshot);
  Status status;
  while (status.ok() && !snapshot.EndOfFile()) {
    status = each(row);
    snapshot.MoveNext();
  }
  // An error of the callback is kept; ReadError is asked only when the loop ended without one.
  if (status.ok()) status = snapshot.ReadError();
  snapshot.Close();
  return status;
}

Status ForEachRowOfIncident(SiteHost& host, std::string_view before, const std::string& incident_id,
                            std::string_view after,
                            const std::function<Status(const RowText&)>& each) {
  const bool minus = !incident_id.empty() && incident_id[0] == '-';
  // The sign is skipped for the digit check only: "-12" is tested as "12" but goes into the
  // statement whole.
  if (!IsDigits(std::string_view(incident_id).substr(minus ? 1 : 0))) return Status::Ok();
  std::string sql(before);
  sql += incident_id;
  sql += after;
  return ForEachRow(host, sql, each);
}

Result<std::string> KeyedRow::Text(std::string_view field) const {
  Result<DbValue> value = table_.Value(field);
  if (!value.ok()) return value.status();
  if (auto* text = std::get_if<std::string>(&*value)) return std::move(*text);
  return GeneralText(host_, *value);
}

}  // namespace vantrel::site
