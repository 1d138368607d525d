#pragma once
// Splitting one stored row into the bytes of each column: the column count, the fixed area,
// the variable-offset table read from the row's end, and the null mask.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/jet/jet_format.h"
#include "platform/jet/table_layout.h"

namespace vantrel::jet {

struct Field {
  bool present = false;  // has a value (for Yes/No: the value Yes)
  std::size_t start = 0; // within the page
  std::size_t size = 0;
};

// What splitting a row fills in; kept from row to row so that a table reads without
// allocating per row.
struct SplitFields {
  std::vector<Field> fields;        // one per column of the table, same order
  std::vector<std::size_t> offsets; // the row's variable-column offsets
};

// Fills |out| from the row at [start, end) of |page|. Returns "" or what is wrong with the
// row; every field of a present value lies inside the row.
std::string SplitRow(const unsigned char* page, std::size_t start, std::size_t end,
                     const TableLayout& table, const JetFormat& format, SplitFields& out);

}  // namespace vantrel::jet
