#pragma once
// A table's definition as stored in the file: the definition pages chained from its first
// one, parsed into the columns a row is decoded with and the indexes the file declares.

#include <cstdint>
#include <string>
#include <vector>

#include "common/status.h"
#include "platform/jet/jet_format.h"
#include "platform/jet/page_source.h"
#include "platform/jet/table_def.h"

namespace vantrel::jet {

// Column type codes.
enum ColumnType : int {
  kTypeBool = 0x01,
  kTypeByte = 0x02,
  kTypeInt = 0x03,
  kTypeLong = 0x04,
  kTypeMoney = 0x05,
  kTypeFloat = 0x06,
  kTypeDouble = 0x07,
  kTypeDateTime = 0x08,
  kTypeBinary = 0x09,
  kTypeText = 0x0A,
  kTypeOle = 0x0B,
  kTypeMemo = 0x0C,
  kTypeGuid = 0x0F,
  kTypeNumeric = 0x10,
  kTypeComplex = 0x12,
  kTypeBigInt = 0x13,
};

// Whether the reader decodes values of type |type|.
bool KnownType(int type);

struct ColumnLayout {
  std::string name;
  int type = 0;
  std::uint32_t number = 0;     // the column's bit in a row's null mask
  std::uint32_t var_index = 0;  // variable columns: entry in the row's offset table
  bool fixed = false;           // stored in the fixed area at |fixed_offset|
  std::uint32_t fixed_offset = 0;
  std::uint32_t length = 0;     // bytes of a fixed column
  int precision = 0;            // Numeric
  int scale = 0;
};

struct TableLayout {
  std::uint32_t page = 0;       // first definition page
  std::uint32_t row_total = 0;  // the rows the definition says the table holds
  bool has_var_columns = false; // rows carry a variable-offset table
  std::uint32_t owned_map = 0;  // pg_row of the map of the table's data pages
  std::vector<ColumnLayout> columns;  // in column-number order
  std::vector<IndexDef> indexes;      // key columns as positions in |columns|
};

// Reads the definition that starts on page |page|. A damaged definition fails with
// kInvalidInput and a message that names the page where the damage is.
Result<TableLayout> ReadTableLayout(const PageSource& pages, const JetFormat& format,
                                    std::uint32_t page);

// The kind of value a column of type |type| gives.
ColumnKind KindOfType(int type);

}  // namespace vantrel::jet
