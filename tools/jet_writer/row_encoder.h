#pragma once
// Rows of a table in the stored form:
//   column count (2) | fixed area | variable data | eod (2) | variable offsets, last first
//   (2 each) | number of variable columns (2) | null mask (1 bit a column, 1 = has a value)
// The trailer after the fixed area is left out when the table has no variable columns.
// Yes/No values are their null-mask bit. Memo values longer than a few dozen bytes go to
// long-value pages.

#include <cstdint>
#include <span>
#include <vector>

#include "common/status.h"
#include "jet_writer/data_page.h"
#include "jet_writer/jet_writer.h"
#include "jet_writer/table_layout.h"

namespace jet_writer {

inline constexpr std::size_t kMaxRowSize = 4060;
inline constexpr std::size_t kMaxInlineMemo = 64;
inline constexpr std::size_t kMaxLvalRow = 4076;

class RowEncoder {
 public:
  // |lval| receives the long-value rows of memo cells; both must outlive the encoder.
  RowEncoder(const TableLayout& layout, DataPageWriter& lval);

  // Encodes checked |cells| (one per column, in column order). Fails only when the row is
  // longer than kMaxRowSize; the returned bytes stay valid until the next call.
  vantrel::Result<std::span<const std::uint8_t>> Encode(std::span<const Value> cells);

 private:
  void AppendMemo(const std::string& text);

  const TableLayout& layout_;
  DataPageWriter& lval_;
  std::vector<std::uint8_t> row_;
  std::vector<std::uint8_t> scratch_;
  std::vector<std::uint8_t> piece_;
  std::vector<std::uint16_t> var_starts_;
};

}  // namespace jet_writer
