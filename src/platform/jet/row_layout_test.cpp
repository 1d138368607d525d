// Splitting stored rows, including rows written before a column was added to the table
// (they store fewer columns than the definition has) and rows whose trailer is damaged.

#include "platform/jet/row_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace vantrel::jet {
namespace {

// Columns: 0 Id (Long, fixed at 0), 1 Name (Text, variable 0), 2 Done (Yes/No),
// 3 Count (Long, fixed at 4, added later), 4 Note (Text, variable 1, added later).
TableLayout Table() {
  TableLayout t;
  t.has_var_columns = true;
  auto col = [](const char* name, int type, std::uint32_t number, bool fixed, std::uint32_t offset,
                std::uint32_t length, std::uint32_t var) {
    ColumnLayout c;
    c.name = name;
    c.type = type;
    c.number = number;
    c.fixed = fixed;
    c.fixed_offset = offset;
    c.length = length;
    c.var_index = var;
    return c;
  };
  t.columns = {col("Id", kTypeLong, 0, true, 0, 4, 0), col("Name", kTypeText, 1, false, 0, 0, 0),
               col("Done", kTypeBool, 2, true, 0, 1, 0), col("Count", kTypeLong, 3, true, 4, 4, 0),
               col("Note", kTypeText, 4, false, 0, 0, 1)};
  return t;
}

// A Jet 4 row: column count, fixed area, variable data, then eod, the offsets in reverse,
// their count and the null mask.
std::vector<unsigned char> Row(unsigned columns, const std::vector<unsigned char>& fixed,
                               const std::vector<std::vector<unsigned char>>& vars, unsigned mask) {
  std::vector<unsigned char> row{static_cast<unsigned char>(columns), 0};
  row.insert(row.end(), fixed.begin(), fixed.end());
  std::vector<unsigned> offsets;
  for (const auto& v : vars) {
    offsets.push_back(static_cast<unsigned>(row.size()));
    row.insert(row.end(), v.begin(), v.end());
  }
  offsets.push_back(static_cast<unsigned>(row.size()));  // eod
  for (auto it = offsets.rbegin(); it != offsets.rend(); ++it) {
    row.push_back(*it & 0xFF);
    row.push_back(*it >> 8);
  }
  row.push_back(static_cast<unsigned char>(vars.size()));
  row.push_back(0);
  for (unsigned b = 0; b < (columns + 7) / 8; ++b) row.push_back(static_cast<unsigned char>(mask >> (8 * b)));
  return row;
}

TEST(RowLayout, SplitsRowsOfEveryAge) {
  struct Want {
    bool present;
    std::size_t start, size;
  };
  struct Case {
    const char* name;
    std::vector<unsigned char> row;
    std::vector<Want> want;  // per column; start relative to the row
  };
  const std::vector<unsigned char> id{7, 0, 0, 0}, count{9, 0, 0, 0};
  const Case cases[] = {
      {"every column", Row(5, {7, 0, 0, 0, 9, 0, 0, 0}, {{'a', 0}, {'b', 0}}, 0x1F),
       {{true, 2, 4}, {true, 10, 2}, {true, 0, 0}, {true, 6, 4}, {true, 12, 2}}},
      {"nulls and No", Row(5, {7, 0, 0, 0, 0, 0, 0, 0}, {{}, {'b', 0}}, 0x11),
       {{true, 2, 4}, {false, 0, 0}, {false, 0, 0}, {false, 0, 0}, {true, 10, 2}}},
      {"written before Count and Note were added", Row(3, id, {{'a', 0}}, 0x07),
       {{true, 2, 4}, {true, 6, 2}, {true, 0, 0}, {false, 0, 0}, {false, 0, 0}}},
  };
  const TableLayout table = Table();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The row sits at the end of a page, after some other bytes.
    std::vector<unsigned char> page(100, 0xEE);
    page.insert(page.end(), c.row.begin(), c.row.end());
    SplitFields out;
    ASSERT_EQ("", SplitRow(page.data(), 100, page.size(), table, kJet4Format, out));
    for (std::size_t i = 0; i < c.want.size(); ++i) {
      SCOPED_TRACE(table.columns[i].name);
      EXPECT_EQ(c.want[i].present, out.fields[i].present);
      if (c.want[i].present && c.want[i].size > 0) {
        EXPECT_EQ(100 + c.want[i].start, out.fields[i].start);
        EXPECT_EQ(c.want[i].size, out.fields[i].size);
      }
    }
  }
}

TEST(RowLayout, DamagedRowsAreErrors) {
  struct Case {
    const char* name;
    std::vector<unsigned char> row;
    const char* want;
  };
  auto row = Row(5, {7, 0, 0, 0, 9, 0, 0, 0}, {{'a', 0}, {'b', 0}}, 0x1F);
  auto backwards = row;
  backwards[row.size() - 7] = 30;  // Note's start (and so Name's end) past the data
  auto too_many_vars = row;
  too_many_vars[row.size() - 3] = 200;
  const Case cases[] = {
      {"empty", {}, "row too short"},
      {"mask longer than the row", {0xFF, 0}, "null mask outside its row"},
      {"variable column running past the data", backwards, "variable column Name outside its row"},
      {"more variable columns than the row holds", too_many_vars, "variable-column table outside its row"},
      {"fixed area cut short", Row(5, {7, 0}, {}, 0x08), "fixed column Count outside its row"},
  };
  const TableLayout table = Table();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SplitFields out;
    EXPECT_EQ(c.want, SplitRow(c.row.data(), 0, c.row.size(), table, kJet4Format, out));
  }
}

}  // namespace
}  // namespace vantrel::jet
