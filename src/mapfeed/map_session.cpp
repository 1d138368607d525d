/*
 * Keeps the dispatch database open for one map routine and turns parameters and row fields into
 * plain text and numbers. A failed read gives an empty or zero value, and its error waits in a
 * status, so a caller can read all it needs and then check Lookups() or status() once before using
 * any of it.
 */
#include "mapfeed/map_session.h"

#include "common/z5common32.h"
#include "site/site_file_name.h"

namespace GoogleEarth {

using vantrel::ErrorCode;
using vantrel::Status;

MapSession::MapSession(vantrel::DispatchDb& db) : db_(db), opened_(db.Open()) {}

MapSession::~MapSession() { db_.Close(); }

template <typename T>
T MapSession::Keep(vantrel::Result<T> lookup, T empty) {
  if (lookup.ok()) return *lookup;
  const std::string& error = lookup.status().message();
  // A failure with an empty message yields |empty| without being recorded, and the first recorded
  // error is not replaced by later ones.
  if (!error.empty() && lookups_.ok()) lookups_ = Status(ErrorCode::kDatabase, error);
  return empty;
}

std::string MapSession::Text(std::string_view code) {
  return Keep(vantrel::Z5Common32::GetParamText(db_, code), std::string());
}

std::int32_t MapSession::Number(std::string_view code) {
  return Keep(vantrel::Z5Common32::GetParamVal(db_, code), std::int32_t{0});
}

vantrel::Result<std::string> CentreCode(MapSession& session) {
  std::string code = session.Text("CenterID");
  if (code.empty()) code = session.Text("UnitID");
  // Checked before |code| is judged: after a failed lookup it may be empty, or be the UnitID
  // although a CenterID exists.
  VANTREL_RETURN_IF_ERROR(session.Lookups());
  if (Status safe = vantrel::site::CheckSiteNamePart(code); !safe.ok())
    return safe.WithContext("centre code (CenterID, else UnitID)");
  return code;
}

RowFields::RowFields(const vantrel::Snapshot& rows, std::string_view general_date_pattern)
    : rows_(rows), pattern_(general_date_pattern) {}

vantrel::DbValue RowFields::Value(std::string_view field) {
  auto value = rows_.Value(field);
  if (!value.ok()) {
    if (status_.ok()) status_ = value.status();
    return vantrel::DbNull{};
  }
  return std::move(*value);
}

std::string RowFields::Text(std::string_view field) {
  vantrel::DbValue value = Value(field);
  if (auto* text = std::get_if<std::string>(&value)) return std::move(*text);
  return vantrel::DbValueText(value, pattern_);
}

}  // namespace GoogleEarth
