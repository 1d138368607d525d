/*
 * Numbers the columns in the given order and gives each a place: fixed ones a running byte offset,
 * the others the next slot in the variable list. RowEncoder and BuildTableDef both read the
 * result, which keeps rows and definitions in step.
 */
#include "jet_writer/table_layout.h"

namespace jet_writer {

namespace {

// Bytes in the fixed area; 0 for variable columns and Yes/No (which lives in the null mask).
int FixedSize(TypeCode code) {
  switch (code) {
    case kCodeByte:
      return 1;
    case kCodeInteger:
      return 2;
    case kCodeLong:
    case kCodeSingle:
      return 4;
    case kCodeCurrency:
    case kCodeDouble:
    case kCodeDateTime:
      return 8;
    default:
      return 0;
  }
}

// Yes/No counts as fixed although it takes no bytes there.
bool IsFixed(TypeCode code) { return code == kCodeBoolean || FixedSize(code) > 0; }

}  // namespace

TableLayout LayoutTable(const std::vector<ColumnSpec>& specs, bool system) {
  TableLayout layout;
  layout.columns.reserve(specs.size());
  for (const ColumnSpec& spec : specs) {
    ColumnLayout col;
    col.spec = spec;
    col.number = static_cast<std::uint16_t>(layout.columns.size());
    col.fixed = IsFixed(spec.code);
    col.flags = static_cast<std::uint8_t>((col.fixed ? 0x03 : 0x02) | (system ? 0x10 : 0x00));
    if (spec.code == kCodeText || spec.code == kCodeMemo) col.extra_flags = 0x01;
    if (col.fixed) {
      const int size = FixedSize(spec.code);
      // Yes/No is declared one byte long but does not advance the fixed area.
      col.length = static_cast<std::uint16_t>(spec.code == kCodeBoolean ? 1 : size);
      col.fixed_offset = static_cast<std::uint16_t>(size > 0 ? layout.fixed_size : 0);
      // Packed without padding: Byte, Long and Double get offsets 0, 1 and 5, and the area is 13
      // bytes.
      layout.fixed_size = static_cast<std::uint16_t>(layout.fixed_size + size);
    } else {
      col.var_index = static_cast<std::uint16_t>(layout.var_columns.size());
      layout.var_columns.push_back(col.number);
      // Two bytes per UTF-16 unit, so Text(50) gives 100.
      if (spec.code == kCodeText) col.length = static_cast<std::uint16_t>(2 * spec.max_chars);
      if (spec.code == kCodeBinary) col.length = static_cast<std::uint16_t>(spec.max_chars);
    }
    layout.columns.push_back(std::move(col));
  }
  return layout;
}

}  // namespace jet_writer
