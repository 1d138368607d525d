#include "site/table_grid.h"

#include "common/number_text.h"

namespace vantrel::site {

void ResetGrid(SiteState& state, std::int16_t cols) {
  if (cols < 0) cols = 0;
  state.iCols = cols;
  state.lRows = 0;
  state.sHead.assign(static_cast<std::size_t>(cols) + 1, std::string());
  state.sGrid.assign(static_cast<std::size_t>(cols) + 1, std::vector<std::string>(1));
}

void AddGridRow(SiteState& state) {
  ++state.lRows;
  for (auto& column : state.sGrid) column.resize(static_cast<std::size_t>(state.lRows) + 1);
}

std::string& GridCell(SiteState& state, std::int16_t col, std::int32_t row) {
  return state.sGrid[static_cast<std::size_t>(col)][static_cast<std::size_t>(row)];
}

Status CheckGridShape(const SiteState& state) {
  auto bad = [&](const std::string& what) {
    return Error(ErrorCode::kInternal, "table grid of " + IntText(state.iCols) + " columns and " +
                                           IntText(state.lRows) + " rows " + what);
  };
  if (state.iCols < 0 || state.lRows < 0) return bad("has a negative size");
  const auto cols = static_cast<std::size_t>(state.iCols);
  const auto rows = static_cast<std::size_t>(state.lRows);
  if (state.sHead.size() < cols + 1) return bad("lacks header entries");
  if (state.sGrid.size() < cols + 1) return bad("lacks columns");
  for (std::size_t c = 1; c <= cols; ++c)
    if (state.sGrid[c].size() < rows + 1) return bad("lacks rows");
  return Status::Ok();
}

}  // namespace vantrel::site
