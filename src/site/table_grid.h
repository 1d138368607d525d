#pragma once
// Filling the shared table grid of SiteState (sHead, sGrid, iCols, lRows). Every table
// builder starts with ResetGrid and adds its rows with AddGridRow, filling only the row it
// added last; SaveArray writes the result as a page, or TablePageWriter while it fills.

#include <cstdint>
#include <string>

#include "common/status.h"
#include "seams/site_state.h"

namespace vantrel::site {

// Replaces the grid by an empty table of |cols| columns: iCols = cols, lRows = 0, sHead
// with entries 0..cols all empty, sGrid sized (0..cols, 0..0).
void ResetGrid(SiteState& state, std::int16_t cols);

// Adds one row of empty cells at the end: lRows grows by 1, earlier cells are kept. While
// the grid spills (SiteState::spill), the row before goes to the page first and leaves the
// grid.
void AddGridRow(SiteState& state);

// The cell of column |col| and row |row| (both from 1) of a grid shaped by the two calls
// above; a row already spilled is out of range (std::out_of_range).
std::string& GridCell(SiteState& state, std::int16_t col, std::int32_t row);

// Ok when sHead and sGrid hold at least the entries that iCols and lRows promise (past the
// rows spilled).
Status CheckGridShape(const SiteState& state);

}  // namespace vantrel::site
