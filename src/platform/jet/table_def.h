#pragma once
// What the loader knows of one table of the dispatch database: its columns in definition
// order, with the kind of value each holds, and its indexes.

#include <string>
#include <vector>

namespace vantrel::jet {

enum class ColumnKind {
  kText,     // Text, Memo, GUID
  kInteger,  // Byte, Integer, Long Integer
  kBool,     // Yes/No: -1 / 0
  kReal,     // Single, Double, Currency, Numeric
  kDate,     // Date/Time
  kBlob,     // Binary, OLE
};

struct ColumnDef {
  std::string name;  // exact case
  ColumnKind kind = ColumnKind::kText;
};

struct IndexDef {
  std::string name;
  std::vector<int> columns;  // 0-based positions in TableDef::columns
};

struct TableDef {
  std::string name;  // exact case, as in the catalog
  std::vector<ColumnDef> columns;
  std::vector<IndexDef> indexes;  // empty when the file stores none for the table
};

}  // namespace vantrel::jet
