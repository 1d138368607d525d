/*
 * Keeps the shared table with entry 0 unused in both directions, so cells count from 1, and lets
 * finished rows leave memory while the table is still growing. Rows keep their table numbers after
 * a spill; GridCell turns such a number into a place among the rows still held.
 */
#include "site/table_grid.h"

#include <stdexcept>

#include "common/number_text.h"

namespace vantrel::site {

void ResetGrid(SiteState& state, std::int16_t cols) {
  // A negative count would wrap when converted to size_t, so it is taken as zero.
  if (cols < 0) cols = 0;
  state.iCols = cols;
  state.lRows = 0;
  state.lSpilled = 0;
  state.sHead.assign(static_cast<std::size_t>(cols) + 1, std::string());
  state.sGrid.assign(static_cast<std::size_t>(cols) + 1, std::vector<std::string>(1));
}

void AddGridRow(SiteState& state) {
  if (state.spill && state.lRows > state.lSpilled) {
    // Only the last row is ever filled: the ones before it go out as they are.
    for (std::int32_t row = state.lSpilled + 1; row <= state.lRows; ++row) state.spill(row);
    state.lSpilled = state.lRows;
    // Only the unused entry 0 stays, so the next row becomes entry 1.
    for (auto& column : state.sGrid) column.resize(1);
  }
  ++state.lRows;
  // With lRows 5 and lSpilled 4 each column gets two entries, 0 and the new row.
  for (auto& column : state.sGrid) column.resize(static_cast<std::size_t>(state.lRows - state.lSpilled) + 1);
}

std::string& GridCell(SiteState& state, std::int16_t col, std::int32_t row) {
  if (row <= state.lSpilled) throw std::out_of_range("table grid row already written");
  return state.sGrid.at(static_cast<std::size_t>(col)).at(static_cast<std::size_t>(row - state.lSpilled));
}

Status CheckGridShape(const SiteState& state) {
  auto bad = [&](const std::string& what) {
    return Error(ErrorCode::kInternal, "table grid of " + IntText(state.iCols) + " columns and " +
                                           IntText(state.lRows) + " rows " + what);
  };
  // The signs are checked before the counts are converted to size_t.
  if (state.iCols < 0 || state.lRows < 0) return bad("has a negative size");
  const auto cols = static_cast<std::size_t>(state.iCols);
  if (state.lSpilled < 0 || state.lSpilled > state.lRows) return bad("spilled more rows than it has");
  const auto rows = static_cast<std::size_t>(state.lRows - state.lSpilled);
  if (state.sHead.size() < cols + 1) return bad("lacks header entries");
  if (state.sGrid.size() < cols + 1) return bad("lacks columns");
  for (std::size_t c = 1; c <= cols; ++c)
    if (state.sGrid[c].size() < rows + 1) return bad("lacks rows");
  return Status::Ok();
}

}  // namespace vantrel::site
