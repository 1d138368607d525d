#pragma once
// The form state that the site builders read and the table grid they fill. The main form
// frmVantrelP inherits it, so these are its members under their own names.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vantrel {

struct SiteState {
  // Working folder, ending in the path separator.
  std::string sWorkDir;
  // "KX" + centre code: begins every site file name and is every page's title.
  std::string sPrefix;
  std::string sWebNote;

  // Incident-type descriptions in IncidentTypeID order, entries 1..iTypes (entry 0 empty),
  // and their IDs at the same index.
  std::int16_t iTypes = 0;
  std::vector<std::string> sTypes = {"", ""};
  std::vector<std::int32_t> lTypeIDs = {0, 0};

  // Twelve months, newest first, entries 1..12; entry 0 stays 0.
  std::array<std::int16_t, 13> iMonth{};
  std::array<std::int32_t, 13> lYear{};

  // Per-cycle display settings.
  std::int16_t iSort = 0;
  bool bBold = false;
  bool bShowLE = false;
  std::vector<std::string> sFields = {""};  // entries 1..n, entry 0 empty

  // Left by the map writers: the public base address of the map-feed server; empty until a
  // map document has been built in this run.
  std::string MapServerBase;

  // The table grid: sHead[0..iCols], sGrid[column][row] with column 0..iCols and
  // row 0..lRows; column 0 and row 0 stay empty.
  std::int16_t iCols = 0;
  std::int32_t lRows = 0;
  std::vector<std::string> sHead;
  std::vector<std::vector<std::string>> sGrid;
  // While a table page is written as its grid fills (site/table_grid.h): rows 1..lSpilled
  // are in the page already and gone from sGrid, which holds the rows after them from its
  // entry 1 on; and each row, once the next begins, is handed to |spill|.
  std::int32_t lSpilled = 0;
  std::function<void(std::int32_t row)> spill;
};

}  // namespace vantrel
