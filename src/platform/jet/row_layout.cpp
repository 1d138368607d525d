/*
 * Finds where each column's value lies in one row, without decoding it. The row is taken apart
 * from both ends: the column count at the front, then from the back the null mask and the
 * variable-column offsets, which shrink |data_end|; the columns are then placed in what is left.
 * Sizes read from the row are checked against its length, and a misfit ends the call with a
 * message.
 */
#include "platform/jet/row_layout.h"

namespace vantrel::jet {
namespace {

constexpr std::size_t kMaxVarEntries = 0x10000;

}  // namespace

// |start| and |end| must be in order and inside the page, as CheckRow gives them. A column whose
// Field stays at the default has no value in this row. After an error |out| may be partly filled.
std::string SplitRow(const unsigned char* page, std::size_t start, std::size_t end,
                     const TableLayout& table, const JetFormat& format, SplitFields& out) {
  std::vector<Field>& fields = out.fields;
  fields.assign(table.columns.size(), Field{});
  const std::size_t len = end - start;
  const std::size_t count_size = format.row_field_size;
  if (len < count_size) return "row too short";
  const unsigned char* row = page + start;
  const std::size_t row_cols = count_size == 1 ? row[0] : Le16(row);
  const std::size_t mask_size = (row_cols + 7) / 8;
  if (count_size + mask_size > len) return "null mask outside its row";
  const unsigned char* mask = row + len - mask_size;
  // Everything before |data_end| (relative to the row) may hold column data.
  std::size_t data_end = len - mask_size;

  // Variable-column offsets, relative to the row; entry |var_count| ends the last column.
  std::size_t var_count = 0;
  std::vector<std::size_t>* offsets = nullptr;
  if (table.has_var_columns) {
    offsets = &out.offsets;
    offsets->clear();
    if (!format.jet3) {
      if (data_end < count_size + 2) return "variable-column table outside its row";
      var_count = Le16(row + data_end - 2);
      const std::size_t table_size = 2 + 2 * (var_count + 1);
      if (var_count >= kMaxVarEntries || count_size + table_size > data_end)
        return "variable-column table outside its row";
      // Entries run backwards from the count, two bytes each; 3 variable columns have 4 of them,
      // 10 bytes with the count.
      for (std::size_t i = 0; i <= var_count; ++i) offsets->push_back(Le16(row + data_end - 4 - 2 * i));
      data_end -= table_size;
    } else {
      if (data_end < count_size + 1) return "variable-column table outside its row";
      var_count = row[data_end - 1];
      // Rows over 256 bytes keep a jump table: for each 256-byte step the number of the first
      // variable column that starts past it. The last entry may be unused.
      std::size_t jumps = (len - 1) / 256;
      const std::size_t table_size = 1 + jumps + (var_count + 1);
      if (count_size + table_size > data_end) return "variable-column table outside its row";
      const std::size_t offsets_at = data_end - 1 - jumps - 1;  // entry 0, entries run backwards
      // In a row of 260 bytes with a 1-byte mask and 2 variable columns the offsets reach down to
      // byte 254, below 256, so the one jump entry is unused, though its byte still counts in
      // |table_size|.
      if ((offsets_at - var_count) / 256 < jumps) --jumps;
      std::size_t used = 0;
      for (std::size_t i = 0; i <= var_count; ++i) {
        while (used < jumps && row[data_end - 2 - used] == i) ++used;
        // An offset is stored in one byte; each jump passed adds 256, so a stored 10 after one
        // jump is 266.
        offsets->push_back(row[offsets_at - i] + 256 * used);
      }
      data_end -= table_size;
    }
  }

  for (std::size_t c = 0; c < table.columns.size(); ++c) {
    const ColumnLayout& col = table.columns[c];
    Field& f = fields[c];
    const std::size_t byte = col.number / 8;
    const bool bit = byte < mask_size && (mask[byte] & (1u << (col.number % 8)));
    if (col.type == kTypeBool) {
      f.present = bit;
      continue;
    }
    if (col.fixed) {
      // A row may hold fewer columns than the table defines; a column past its count stays without
      // a value.
      if (col.number >= row_cols || !bit) continue;
      const std::size_t at = count_size + col.fixed_offset;
      // Subtracts rather than adds, so a huge length cannot wrap past the check.
      if (at > data_end || col.length > data_end - at) return "fixed column " + col.name + " outside its row";
      f = Field{true, start + at, col.length};
      continue;
    }
    if (!offsets || col.var_index >= var_count || !bit) continue;
    const std::size_t from = (*offsets)[col.var_index];
    const std::size_t to = (*offsets)[col.var_index + 1];
    if (from < count_size || from > to || to > data_end) return "variable column " + col.name + " outside its row";
    f = Field{true, start + from, to - from};
  }
  return "";
}

}  // namespace vantrel::jet
