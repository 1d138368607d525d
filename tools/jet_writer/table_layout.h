#pragma once
// Where each column of a table lives: its number (also its null-mask bit), its place in the
// fixed area or in the variable-offset table, and the flags of its definition entry.

#include <cstdint>
#include <string>
#include <vector>

namespace jet_writer {

// Type codes of the column definition entries.
enum TypeCode : std::uint8_t {
  kCodeBoolean = 0x01,
  kCodeByte = 0x02,
  kCodeInteger = 0x03,
  kCodeLong = 0x04,
  kCodeCurrency = 0x05,
  kCodeSingle = 0x06,
  kCodeDouble = 0x07,
  kCodeDateTime = 0x08,
  kCodeBinary = 0x09,
  kCodeText = 0x0A,
  kCodeOle = 0x0B,
  kCodeMemo = 0x0C,
};

struct ColumnSpec {
  std::string name;  // UTF-8
  TypeCode code = kCodeText;
  int max_chars = 0;  // Text: characters; Binary: bytes
};

struct ColumnLayout {
  ColumnSpec spec;
  std::uint16_t number = 0;
  bool fixed = false;
  std::uint16_t fixed_offset = 0;  // in the fixed area; fixed columns only
  std::uint16_t var_index = 0;     // variable columns only
  std::uint16_t length = 0;        // definition length in bytes
  std::uint8_t flags = 0;
  std::uint8_t extra_flags = 0;
};

struct TableLayout {
  std::vector<ColumnLayout> columns;       // in column-number order
  std::vector<std::uint16_t> var_columns;  // column numbers in var-index order
  std::uint16_t fixed_size = 0;            // bytes of the fixed area
};

// Numbers columns in the given order. |system| marks the catalog's own columns.
TableLayout LayoutTable(const std::vector<ColumnSpec>& specs, bool system);

}  // namespace jet_writer
