#include "mapfeed/map_session.h"

#include "common/z5common32.h"
#include "site/site_file_name.h"

namespace GoogleEarth {

using vantrel::ErrorCode;
using vantrel::Status;

MapSession::MapSession(vantrel::DispatchDb& db) : db_(db), opened_(db.Open()) {}

MapSession::~MapSession() { db_.Close(); }

std::string MapSession::Text(std::string_view code) {
  std::string error;
  std::string text = Z5Common32::GetParamText(db_, code, &error);
  if (!error.empty() && lookups_.ok()) lookups_ = Status(ErrorCode::kDatabase, error);
  return text;
}

std::int32_t MapSession::Number(std::string_view code) {
  std::string error;
  const std::int32_t value = Z5Common32::GetParamVal(db_, code, &error);
  if (!error.empty() && lookups_.ok()) lookups_ = Status(ErrorCode::kDatabase, error);
  return value;
}

vantrel::Result<std::string> CentreCode(MapSession& session) {
  std::string code = session.Text("CenterID");
  if (code.empty()) code = session.Text("UnitID");
  VANTREL_RETURN_IF_ERROR(session.Lookups());
  if (Status safe = vantrel::site::CheckSiteNamePart(code); !safe.ok())
    return safe.WithContext("centre code (CenterID, else UnitID)");
  return code;
}

RowFields::RowFields(const vantrel::Snapshot& rows, std::string general_date_pattern)
    : rows_(rows), pattern_(std::move(general_date_pattern)) {}

vantrel::DbValue RowFields::Value(std::string_view field) {
  auto value = rows_.Value(field);
  if (!value.ok()) {
    if (status_.ok()) status_ = value.status();
    return vantrel::DbNull{};
  }
  return *value;
}

std::string RowFields::Text(std::string_view field) {
  return vantrel::DbValueText(Value(field), pattern_);
}

}  // namespace GoogleEarth
