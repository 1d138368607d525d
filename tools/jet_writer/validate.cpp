// Checks of a whole database before anything is written.

#include <set>
#include <string>

#include "common/number_text.h"
#include "jet_writer/catalog.h"
#include "jet_writer/cell_value.h"
#include "jet_writer/header_page.h"
#include "jet_writer/jet_writer.h"
#include "jet_writer/text_encoding.h"

namespace jet_writer {

namespace {

using vantrel::ErrorCode;
using vantrel::IntText;
using vantrel::Status;

// Counted in UTF-16 units, so a character outside the BMP uses two of the 64.
constexpr std::size_t kMaxNameChars = 64;
constexpr std::size_t kMaxColumns = 255;

// Every refusal below goes through here, so callers see one error code and tell problems apart by
// the message.
Status Invalid(const std::string& message) { return Status(ErrorCode::kInvalidInput, message); }

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

// Names are compared as the database compares them: without regard to ASCII case.
std::string FoldCase(const std::string& name) {
  // Only the bytes A to Z change. Bytes of multi-byte UTF-8 sequences are 0x80 or higher, so they
  // pass through untouched and accented letters stay case-sensitive.
  std::string folded = name;
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

// The problem with an object name, or empty.
std::string NameProblem(const std::string& name) {
  if (name.empty()) return "empty name";
  // Conversion comes before the length check because the limit applies to characters as stored,
  // not to UTF-8 bytes.
  const std::optional<std::u16string> wide = Utf8ToUtf16(name);
  if (!wide) return "name is not valid UTF-8";
  if (wide->size() > kMaxNameChars) return "name is longer than 64 characters";
  if ((*wide)[0] == u' ') return "name starts with a space";
  for (char16_t c : *wide) {
    if (c < 0x20 || c == u'.' || c == u'!' || c == u'`' || c == u'[' || c == u']') {
      return "name holds a control character or one of . ! ` [ ]";
    }
  }
  return {};
}

// Turns the type into its name and back. A number outside the enum, such as 42 cast to ColumnType,
// counts as unknown because its name does not read back; the parsed value itself is not used.
bool IsKnownType(ColumnType type) {
  ColumnType parsed;
  return ColumnTypeFromName(ColumnTypeName(type), parsed);
}

// Stops at the first problem. A column is reported by its position, counted from 1, until its name
// has passed NameProblem, and by its quoted name after that.
Status ValidateColumns(const Table& table) {
  const std::string where = "table " + Quoted(table.name);
  if (table.columns.empty()) return Invalid(where + ": no columns");
  if (table.columns.size() > kMaxColumns) return Invalid(where + ": more than 255 columns");
  std::set<std::string> seen;
  for (std::size_t c = 0; c < table.columns.size(); ++c) {
    const Column& column = table.columns[c];
    const std::string problem = NameProblem(column.name);
    if (!problem.empty()) {
      return Invalid(where + ", column " + IntText(static_cast<std::int64_t>(c + 1)) + ": " +
                     problem);
    }
    const std::string col_where = where + ", column " + Quoted(column.name);
    // insert reports false in second when the folded name is already there, so "Code" and "code"
    // collide.
    if (!seen.insert(FoldCase(column.name)).second) {
      return Invalid(col_where + ": duplicate column name");
    }
    if (!IsKnownType(column.type)) {
      return Invalid(col_where + ": unknown column type " +
                     IntText(static_cast<std::int64_t>(column.type)));
    }
    // The size matters for Text alone; other types may carry any value there.
    if (column.type == ColumnType::kText && (column.size < 1 || column.size > 255)) {
      return Invalid(col_where + ": text size " + IntText(column.size) + " is outside 1..255");
    }
  }
  return Status::Ok();
}

Status ValidateRows(const Table& table) {
  const std::string where = "table " + Quoted(table.name);
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    const auto& row = table.rows[r];
    const std::string row_text = "row " + IntText(static_cast<std::int64_t>(r + 1));
    // Must come before the cell loop, which uses the same index for the row and for the columns.
    if (row.size() != table.columns.size()) {
      return Invalid(where + ", " + row_text + ": " +
                     IntText(static_cast<std::int64_t>(row.size())) + " values for " +
                     IntText(static_cast<std::int64_t>(table.columns.size())) + " columns");
    }
    for (std::size_t c = 0; c < row.size(); ++c) {
      // CheckCell returns a description of the problem, or nothing when the value fits the column.
      const std::optional<std::string> problem = CheckCell(table.columns[c], row[c]);
      if (problem) {
        return Invalid(where + ", column " + Quoted(table.columns[c].name) + ", " + row_text +
                       ": " + *problem);
      }
    }
  }
  return Status::Ok();
}

}  // namespace

// Checks the password, then the creation date, then each table in order, and returns the first
// problem found.
Status Validate(const Database& db) {
  const std::optional<std::u16string> password = Utf8ToUtf16(db.password);
  if (!password) return Invalid("database password is not valid UTF-8");
  if (password->size() > kMaxPasswordChars) {
    return Invalid("database password is longer than 20 characters");
  }
  // A made-up Date/Time column lets the creation date follow the same rules as a date in a cell.
  if (std::optional<std::string> problem =
          CheckCell(Column{"created", ColumnType::kDateTime, 0}, db.created)) {
    return Invalid("database creation date: " + *problem);
  }
  // Starting the set with the catalog's name makes a user table of that name, in any ASCII case, a
  // duplicate.
  std::set<std::string> seen{FoldCase(kCatalogName)};
  for (std::size_t t = 0; t < db.tables.size(); ++t) {
    const Table& table = db.tables[t];
    const std::string problem = NameProblem(table.name);
    if (!problem.empty()) {
      return Invalid("table " + IntText(static_cast<std::int64_t>(t + 1)) + ": " + problem);
    }
    if (!seen.insert(FoldCase(table.name)).second) {
      return Invalid("table " + Quoted(table.name) + ": duplicate table name");
    }
    // Columns go first, so CheckCell later works with known types and valid text sizes.
    VANTREL_RETURN_IF_ERROR(ValidateColumns(table));
    VANTREL_RETURN_IF_ERROR(ValidateRows(table));
  }
  return Status::Ok();
}

}  // namespace jet_writer
