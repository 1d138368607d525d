/*
 * Turns JSON text into a jet_writer::Database from the top down: DatabaseFromJson checks the outer
 * object, TableFromJson a table, ColumnFromJson and CellFromJson its parts. The first problem
 * stops the work and comes back as a Status, its message built from a |where| text that grows on
 * the way down. Shape, keys and dates are checked here; whether a value suits its column is left
 * to jet_writer::Validate, which runs once the whole database is built. The file and fixture
 * functions wrap this one path.
 */
#include "korvex_sample/json_form.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <system_error>

#include "common/date_time.h"
#include "common/number_text.h"

namespace korvex_sample {

namespace {

using nlohmann::json;
using vantrel::ErrorCode;
using vantrel::IntText;
using vantrel::Result;
using vantrel::Status;

Status Invalid(const std::string& message) { return Status(ErrorCode::kInvalidInput, message); }

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

std::string Position(std::size_t index) { return IntText(static_cast<std::int64_t>(index + 1)); }

// The problem with the keys of |object|, or empty.
std::string UnknownKey(const json& object, const std::set<std::string>& allowed) {
  // nlohmann's default object keeps its keys sorted, so of several unknown keys the first in that
  // order is named, not the first in the text.
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (!allowed.contains(it.key())) return "unknown key " + Quoted(it.key());
  }
  return {};
}

// |where| holds the table and the column's position; the name is added as soon as it is read,
// giving table "T", column 1 "A". A wrong key is found before that and is reported by position
// alone.
Result<jet_writer::Column> ColumnFromJson(const json& item, const std::string& where) {
  if (!item.is_object()) return Invalid(where + ": a column must be an object");
  if (std::string problem = UnknownKey(item, {"name", "type", "size"}); !problem.empty()) {
    return Invalid(where + ": " + problem);
  }
  const auto name = item.find("name");
  if (name == item.end() || !name->is_string()) {
    return Invalid(where + ": the column has no \"name\" text");
  }
  jet_writer::Column column;
  column.name = name->get<std::string>();
  const std::string col_where = where + " " + Quoted(column.name);
  const auto type = item.find("type");
  if (type == item.end() || !type->is_string()) {
    return Invalid(col_where + ": the column has no \"type\" text");
  }
  if (!jet_writer::ColumnTypeFromName(type->get<std::string>(), column.type)) {
    return Invalid(col_where + ": unknown type " + Quoted(type->get<std::string>()) +
                   " (text, memo, byte, integer, long, single, double, currency, boolean, "
                   "datetime)");
  }
  // The type has to be known by now, since a size is refused on anything but text. Without the
  // key, column.size keeps the default of jet_writer::Column.
  if (const auto size = item.find("size"); size != item.end()) {
    if (column.type != jet_writer::ColumnType::kText) {
      return Invalid(col_where + ": \"size\" is only for text columns");
    }
    // The whole-number test comes first, so 5.0 and "5" are refused; the range test comes before
    // get<int>, so no large number is narrowed.
    if (!size->is_number_integer() || *size < 1 || *size > 255) {
      return Invalid(col_where + ": text size " + size->dump() +
                     " is not a whole number in 1..255");
    }
    column.size = size->get<int>();
  }
  return column;
}

Result<jet_writer::Value> CellFromJson(const json& cell, const jet_writer::Column& column,
                                 const std::string& where) {
  const bool is_date = column.type == jet_writer::ColumnType::kDateTime;
  // The parser stores 7 as unsigned and -7 as a signed integer, so whole numbers need both cases.
  // A number in a date column is passed on as a double, the serial form; text in a number column
  // goes through as text for Validate to judge.
  switch (cell.type()) {
    case json::value_t::null:
      return jet_writer::Value(jet_writer::Null{});
    case json::value_t::boolean:
      return jet_writer::Value(cell.get<bool>());
    case json::value_t::number_integer:
      if (is_date) return jet_writer::Value(static_cast<double>(cell.get<std::int64_t>()));
      return jet_writer::Value(cell.get<std::int64_t>());
    case json::value_t::number_unsigned: {
      const std::uint64_t u = cell.get<std::uint64_t>();
      // 9223372036854775807 is the largest accepted, whatever the column type; a bigger one would
      // not fit the signed value it is cast to.
      if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return Invalid(where + ": " + cell.dump() + " is too large");
      }
      if (is_date) return jet_writer::Value(static_cast<double>(u));
      return jet_writer::Value(static_cast<std::int64_t>(u));
    }
    case json::value_t::number_float:
      return jet_writer::Value(cell.get<double>());
    case json::value_t::string: {
      const std::string& text = cell.get_ref<const std::string&>();
      if (!is_date) return jet_writer::Value(text);
      const std::optional<vantrel::DateTime> t = vantrel::ParseIsoDateTime(text);
      if (!t) {
        return Invalid(where + ": " + Quoted(text) +
                       " is not a date \"YYYY-MM-DD\" or \"YYYY-MM-DD HH:MM:SS\"");
      }
      return jet_writer::Value(*t);
    }
    default:
      return Invalid(where + ": a cell must be null, a number, true, false or a string");
  }
}

Result<jet_writer::Table> TableFromJson(const json& item, std::size_t index) {
  const std::string where_index = "table " + Position(index);
  if (!item.is_object()) return Invalid(where_index + ": a table must be an object");
  // The name is read before the keys are checked, so that the message about an unknown key can
  // name the table instead of its position.
  const auto name = item.find("name");
  if (name == item.end() || !name->is_string()) {
    return Invalid(where_index + ": the table has no \"name\" text");
  }
  jet_writer::Table table;
  table.name = name->get<std::string>();
  const std::string where = "table " + Quoted(table.name);
  if (std::string problem = UnknownKey(item, {"name", "columns", "rows"}); !problem.empty()) {
    return Invalid(where + ": " + problem);
  }
  const auto columns = item.find("columns");
  if (columns == item.end() || !columns->is_array()) {
    return Invalid(where + ": the table has no \"columns\" array");
  }
  // Columns are read before rows whatever their order in the text, because each row is measured
  // and typed against table.columns.
  for (std::size_t c = 0; c < columns->size(); ++c) {
    Result<jet_writer::Column> column = ColumnFromJson((*columns)[c], where + ", column " + Position(c));
    if (!column.ok()) return column.status();
    table.columns.push_back(std::move(column).value());
  }
  const auto rows = item.find("rows");
  // A missing key means an empty table, but "rows": null is an error.
  if (rows == item.end()) return table;
  if (!rows->is_array()) return Invalid(where + ": \"rows\" must be an array");
  for (std::size_t r = 0; r < rows->size(); ++r) {
    const json& row = (*rows)[r];
    const std::string row_text = "row " + Position(r);
    if (!row.is_array()) return Invalid(where + ", " + row_text + ": a row must be an array");
    // Short rows are not padded: a cell belongs to a column by position alone, so a missing one
    // could not be placed.
    if (row.size() != table.columns.size()) {
      return Invalid(where + ", " + row_text + ": " +
                     IntText(static_cast<std::int64_t>(row.size())) + " values for " +
                     IntText(static_cast<std::int64_t>(table.columns.size())) + " columns");
    }
    std::vector<jet_writer::Value> values;
    values.reserve(row.size());
    for (std::size_t c = 0; c < row.size(); ++c) {
      const jet_writer::Column& column = table.columns[c];
      Result<jet_writer::Value> value =
          CellFromJson(row[c], column, where + ", column " + Quoted(column.name) + ", " + row_text);
      if (!value.ok()) return value.status();
      values.push_back(std::move(value).value());
    }
    table.rows.push_back(std::move(values));
  }
  return table;
}

// nlohmann's messages start with "[json.exception.parse_error.101] ", which says nothing
// to the person who wrote the file.
std::string ParseMessage(const std::string& what) {
  if (!what.empty() && what[0] == '[') {
    const std::size_t end = what.find("] ");
    if (end != std::string::npos) return what.substr(end + 2);
  }
  return what;
}

}  // namespace

Result<jet_writer::Database> DatabaseFromJson(std::string_view text) {
  json doc;
  // The get calls further down are outside this try, so each sits behind a type check that keeps
  // it from throwing.
  try {
    doc = json::parse(text.begin(), text.end());
  } catch (const json::exception& e) {
    return Invalid("malformed JSON: " + ParseMessage(e.what()));
  }
  if (!doc.is_object()) return Invalid("the JSON form must be an object with \"tables\"");
  if (std::string problem = UnknownKey(doc, {"password", "tables"}); !problem.empty()) {
    return Invalid(problem);
  }
  jet_writer::Database db;
  if (const auto password = doc.find("password"); password != doc.end()) {
    if (!password->is_string()) return Invalid("\"password\" must be text");
    db.password = password->get<std::string>();
  }
  const auto tables = doc.find("tables");
  if (tables == doc.end() || !tables->is_array()) return Invalid("no \"tables\" array");
  for (std::size_t t = 0; t < tables->size(); ++t) {
    Result<jet_writer::Table> table = TableFromJson((*tables)[t], t);
    if (!table.ok()) return table.status();
    db.tables.push_back(std::move(table).value());
  }
  // The writer's own checks (names, text lengths, ranges) with the same kind of message.
  VANTREL_RETURN_IF_ERROR(jet_writer::Validate(db));
  return db;
}

Result<jet_writer::Database> DatabaseFromJsonFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return Status(ErrorCode::kNotFound, file.string() + ": cannot open the file");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return Status(ErrorCode::kIo, file.string() + ": cannot read the file");
  // DatabaseFromJson never sees the path, so it is added to the message here.
  Result<jet_writer::Database> db = DatabaseFromJson(text);
  if (!db.ok()) return db.status().WithContext(file.string());
  return db;
}

Status WriteJsonFixture(std::string_view json_text, const std::filesystem::path& out) {
  // The whole text is parsed and validated before the writer is given |out|, so rejected input
  // cannot touch the file.
  Result<jet_writer::Database> db = DatabaseFromJson(json_text);
  if (!db.ok()) return db.status();
  return jet_writer::WriteDatabase(*db, out);
}

}  // namespace korvex_sample
