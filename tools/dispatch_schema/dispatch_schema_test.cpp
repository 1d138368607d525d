#include "dispatch_schema/dispatch_schema.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "common/dispatch_tables.h"
#include "platform/jet/dispatch_indexes.h"

namespace dispatch_schema {
namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Column names are matched as the store matches them, ignoring case.
bool HasColumn(const jet_writer::Table& table, const std::string& column) {
  for (const jet_writer::Column& c : table.columns)
    if (Lower(c.name) == Lower(column)) return true;
  return false;
}

// A table the program reads that the declaration lacks would be missing from every fixture
// and from the sample; an index on a column the table does not have would leave the
// statements that need it scanning the whole table.
TEST(DispatchSchema, DeclaresEveryTableAndIndexedColumnTheProgramReads) {
  for (const std::string& name : vantrel::DispatchTables()) {
    SCOPED_TRACE(name);
    const jet_writer::Table table = EmptyTable(name);
    EXPECT_FALSE(table.columns.empty());
    for (const auto& index : vantrel::jet::DispatchIndexes(name))
      for (const auto& column : index.columns) EXPECT_TRUE(HasColumn(table, column.name)) << column.name;
  }
}

}  // namespace
}  // namespace dispatch_schema
