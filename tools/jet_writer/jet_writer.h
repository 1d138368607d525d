#pragma once
// A small writer of Jet 4 (Access 2000-2003) .mdb files, for test fixtures, the demo and the
// benchmark. Not part of the publisher.
//
// It writes a new file holding the given tables (no indexes, no relationships, no queries),
// readable by mdbtools' libmdb and by mdb-reader. The file is written to a temporary name
// beside |path| and renamed over it when complete: a failed write leaves no file behind and
// an existing file unchanged.

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "common/date_time.h"
#include "common/status.h"

namespace jet_writer {

enum class ColumnType {
  kText,      // up to |size| characters, 1..255
  kMemo,      // long text
  kByte,      // 0..255
  kInteger,   // signed 16-bit
  kLong,      // signed 32-bit
  kSingle,    // IEEE float
  kDouble,    // IEEE double
  kCurrency,  // fixed point, 4 decimals, signed 64-bit scaled by 10000
  kBoolean,   // Yes/No; never null (a null is written as No)
  kDateTime,  // local date and time
};

struct Column {
  std::string name;
  ColumnType type = ColumnType::kText;
  int size = 255;  // characters, Text only
};

struct Null {};

// A cell. Numbers may be given as integers or doubles for any numeric column; a DateTime
// column takes vantrel::DateTime (or a double in the serial form); Text and Memo take UTF-8.
using Value = std::variant<Null, bool, std::int64_t, double, std::string, vantrel::DateTime>;

struct Table {
  std::string name;
  std::vector<Column> columns;
  std::vector<std::vector<Value>> rows;
};

struct Database {
  std::string password;  // empty: none. Stored the way Access stores it; readers may ignore it
  vantrel::DateTime created{2026, 1, 1, 0, 0, 0};
  std::vector<Table> tables;
};

// Checks every table, column and cell; the message names table, column and row (1-based)
// of the first problem: unknown or empty names, a duplicate name, a text size outside
// 1..255, a value of the wrong kind or out of range, a text longer than its column.
vantrel::Status Validate(const Database& db);

// Validates, then writes |db| to |path|. Also fails (kInvalidInput, naming table and row)
// when a row's stored form passes 4060 bytes (e.g. many full Text(255) columns of non-Latin
// text), and when one table's data pages span more than about 31,000 pages; kIo when the
// file cannot be written. Text sizes and lengths count UTF-16 code units, as Access does.
vantrel::Status WriteDatabase(const Database& db, const std::filesystem::path& path);

// Names used by the JSON form ("text", "memo", "byte", "integer", "long", "single",
// "double", "currency", "boolean", "datetime").
const char* ColumnTypeName(ColumnType type);
bool ColumnTypeFromName(const std::string& name, ColumnType& type);

}  // namespace jet_writer
