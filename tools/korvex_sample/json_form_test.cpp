/*
 * Tests the JSON form at two depths: through WriteJsonFixture to a real database file, whose
 * tables are then read back as text, and through DatabaseFromJson to the structures in memory,
 * where types and sizes can be compared directly. One well-formed text is shared by several tests,
 * and a table of bad ones pairs each input with its message. The tests that touch the disk work in
 * a TempDir of their own, so the names found there show what a call left behind.
 */
#include "korvex_sample/json_form.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/mdb_readers.h"

namespace korvex_sample {
namespace {

using vantrel::test_support::ExportTable;
using vantrel::test_support::TempDir;
using Rows = std::vector<std::vector<std::string>>;

// Every type of the form, nulls, an empty table and texts that CSV and the writer's text
// compression must not mangle.
constexpr const char* kSmallDatabase = R"({
  "tables": [
    {"name": "Param",
     "columns": [{"name": "ParamCode", "type": "text", "size": 50},
                 {"name": "ParamVal", "type": "double"},
                 {"name": "ParamText", "type": "text"}],
     "rows": [["CenterID", null, "ABC"], ["WebR", 1, null], ["VTDays", -2.5, "a, \"b\""]]},
    {"name": "Kinds",
     "columns": [{"name": "B", "type": "byte"}, {"name": "I", "type": "integer"},
                 {"name": "L", "type": "long"}, {"name": "S", "type": "single"},
                 {"name": "C", "type": "currency"}, {"name": "Y", "type": "boolean"},
                 {"name": "D", "type": "datetime"}, {"name": "M", "type": "memo"}],
     "rows": [[255, -32768, 2147483647, 1.5, 12.3456, true, "2026-03-07 00:01:00", "Zürich"],
              [0, 7, -1, null, null, false, "2026-12-31", null]]},
    {"name": "Empty", "columns": [{"name": "X", "type": "long"}]}
  ]})";

// The expected cells show how values come back as text: null is an empty string, true is 1, and a
// date without a time gets midnight, so "2026-12-31" reads "2026-12-31 00:00:00".
TEST(JsonForm, WritesTablesColumnsAndRowsAsGiven) {
  TempDir dir;
  const auto file = dir.path() / "small.mdb";
  ASSERT_TRUE(WriteJsonFixture(kSmallDatabase, file).ok());

  const auto tables = vantrel::test_support::RunShell("mdb-tables -1 " + vantrel::test_support::ShellQuote(file.string()));
  ASSERT_EQ(0, tables.exit_code);
  // The -1 option prints one name a line. The order is compared too, so the tables must be listed
  // as the JSON gives them.
  EXPECT_EQ("Param\nKinds\nEmpty\n", tables.out);

  // The last cell holds both a comma and quotes, the characters that CSV has to escape.
  EXPECT_EQ((Rows{{"CenterID", "", "ABC"}, {"WebR", "1", ""}, {"VTDays", "-2.5", "a, \"b\""}}),
            ExportTable(file, "Param"));
  // The first row takes the largest byte (255), the smallest integer (-32768) and the largest long
  // (2147483647), so a type stored too narrow or with the wrong sign shows. The currency value
  // uses all four of its decimals.
  EXPECT_EQ(
      (Rows{{"255", "-32768", "2147483647", "1.5", "12.3456", "1", "2026-03-07 00:01:00", "Zürich"},
            {"0", "7", "-1", "", "", "0", "2026-12-31 00:00:00", ""}}),
      ExportTable(file, "Kinds"));
  // This table has no "rows" key. The name list above already proves that it exists, so an empty
  // export means no rows, not no table.
  EXPECT_TRUE(ExportTable(file, "Empty").empty());
}

// Looks at the parsed structures, because column types and sizes do not show in the exported text.
TEST(JsonForm, KeepsColumnTypesAndTextSize) {
  const auto db = DatabaseFromJson(kSmallDatabase);
  ASSERT_TRUE(db.ok()) << db.status().message();
  ASSERT_EQ(3u, db->tables.size());
  const jet_writer::Table& param = db->tables[0];
  // ParamCode gives its size and keeps 50; ParamText gives none and gets 255.
  EXPECT_EQ(50, param.columns[0].size);
  EXPECT_EQ(255, param.columns[2].size);
  EXPECT_EQ(jet_writer::ColumnType::kDouble, param.columns[1].type);
  const jet_writer::Table& kinds = db->tables[1];
  const jet_writer::ColumnType want[] = {jet_writer::ColumnType::kByte,     jet_writer::ColumnType::kInteger,
                                   jet_writer::ColumnType::kLong,     jet_writer::ColumnType::kSingle,
                                   jet_writer::ColumnType::kCurrency, jet_writer::ColumnType::kBoolean,
                                   jet_writer::ColumnType::kDateTime, jet_writer::ColumnType::kMemo};
  // Must stop the test on a mismatch: the loop indexes want by column, and a longer column list
  // would read past its end.
  ASSERT_EQ(std::size(want), kinds.columns.size());
  for (std::size_t c = 0; c < kinds.columns.size(); ++c) {
    EXPECT_EQ(want[c], kinds.columns[c].type) << kinds.columns[c].name;
  }
  EXPECT_TRUE(db->password.empty());
}

// Stops at the Database structure: the password is compared as the writer would be handed it, and
// no file is made.
TEST(JsonForm, PasswordIsPassedToTheWriter) {
  const auto db = DatabaseFromJson(
      R"({"password": "s3cret", "tables": [{"name": "T", "columns": [{"name": "A", "type": "long"}]}]})");
  ASSERT_TRUE(db.ok()) << db.status().message();
  EXPECT_EQ("s3cret", db->password);
}

// One rejected input. |what| only labels the trace of a failing case; |message| is compared whole
// unless the case sets writer_check.
struct BadCase {
  const char* what;
  const char* json;
  const char* message;
  // The writer's own checks: only where the message points is compared, the writer words
  // the rest.
  bool writer_check = false;
};

// A one-column table "T" (Long "A") unless the case says otherwise.
const BadCase kBadCases[] = {
    {"malformed", R"({"tables": [)",
     "malformed JSON: parse error at line 1, column 13: syntax error while parsing value - "
     "unexpected end of input; expected '[', '{', or a literal"},
    {"not an object", R"([1, 2])", "the JSON form must be an object with \"tables\""},
    {"no tables", R"({"password": "x"})", "no \"tables\" array"},
    {"unknown top key", R"({"tables": [], "tabels": []})", "unknown key \"tabels\""},
    {"table without name", R"({"tables": [{"columns": []}]})",
     "table 1: the table has no \"name\" text"},
    {"unknown table key",
     R"({"tables": [{"name": "T", "colums": [], "columns": [{"name": "A", "type": "long"}]}]})",
     "table \"T\": unknown key \"colums\""},
    {"unknown type",
     R"({"tables": [{"name": "T", "columns": [{"name": "A", "type": "varchar"}]}]})",
     "table \"T\", column 1 \"A\": unknown type \"varchar\" (text, memo, byte, integer, long, "
     "single, double, currency, boolean, datetime)"},
    {"text size zero",
     R"({"tables": [{"name": "T", "columns": [{"name": "A", "type": "text", "size": 0}]}]})",
     "table \"T\", column 1 \"A\": text size 0 is not a whole number in 1..255"},
    {"text size 256",
     R"({"tables": [{"name": "T", "columns": [{"name": "A", "type": "text", "size": 256}]}]})",
     "table \"T\", column 1 \"A\": text size 256 is not a whole number in 1..255"},
    {"size on a number",
     R"({"tables": [{"name": "T", "columns": [{"name": "A", "type": "long", "size": 4}]}]})",
     "table \"T\", column 1 \"A\": \"size\" is only for text columns"},
    {"too few cells",
     R"({"tables": [{"name": "T", "columns": [{"name": "A", "type": "long"}], "rows": [[1], []]}]})",
     "table \"T\", row 2: 0 values for 1 columns"},
    {"too many cells",
     R"({"tables": [{"name": "T", "columns": [{"name": "A", "type": "long"}], "rows": [[1, 2]]}]})",
     "table \"T\", row 1: 2 values for 1 columns"},
    {"row not an array",
     R"({"tables": [{"name": "T", "columns": [{"name": "A", "type": "long"}], "rows": [{"A": 1}]}]})",
     "table \"T\", row 1: a row must be an array"},
    {"long out of range",
     R"({"tables": [{"name": "T", "columns": [{"name": "A", "type": "long"}], "rows": [[1], [2147483648]]}]})",
     "table \"T\", column \"A\", row 2: ", true},
    {"fraction in an integer",
     R"({"tables": [{"name": "T", "columns": [{"name": "A", "type": "integer"}], "rows": [[1.5]]}]})",
     "table \"T\", column \"A\", row 1: ", true},
    {"text in a number",
     R"({"tables": [{"name": "T", "columns": [{"name": "A", "type": "long"}], "rows": [["7"]]}]})",
     "table \"T\", column \"A\", row 1: ", true},
    {"text too long",
     R"({"tables": [{"name": "T", "columns": [{"name": "A", "type": "text", "size": 3}], "rows": [["abcd"]]}]})",
     "table \"T\", column \"A\", row 1: ", true},
    {"bad date",
     R"({"tables": [{"name": "T", "columns": [{"name": "A", "type": "datetime"}], "rows": [["2026-02-30"]]}]})",
     "table \"T\", column \"A\", row 1: \"2026-02-30\" is not a date \"YYYY-MM-DD\" or "
     "\"YYYY-MM-DD HH:MM:SS\""},
    {"cell is an array",
     R"({"tables": [{"name": "T", "columns": [{"name": "A", "type": "long"}], "rows": [[[1]]]}]})",
     "table \"T\", column \"A\", row 1: a cell must be null, a number, true, false or a string"},
    {"unsigned too large",
     R"({"tables": [{"name": "T", "columns": [{"name": "A", "type": "double"}], "rows": [[18446744073709551615]]}]})",
     "table \"T\", column \"A\", row 1: 18446744073709551615 is too large"},
    {"duplicate table",
     R"({"tables": [{"name": "T", "columns": [{"name": "A", "type": "long"}]},
                    {"name": "t", "columns": [{"name": "A", "type": "long"}]}]})",
     "table \"t\": ", true},
};

// The cases go through WriteJsonFixture rather than DatabaseFromJson, so one call proves both the
// message and that nothing was written.
TEST(JsonForm, BadInputIsAnErrorAndWritesNoFile) {
  for (const BadCase& c : kBadCases) {
    SCOPED_TRACE(c.what);
    // A fresh directory for each case, so a file left by one cannot be blamed on the next.
    TempDir dir;
    const auto file = dir.path() / "bad.mdb";
    const vantrel::Status status = WriteJsonFixture(c.json, file);
    EXPECT_EQ(vantrel::ErrorCode::kInvalidInput, status.code());
    if (c.writer_check) {
      // A prefix such as table "T", column "A", row 2: pins the place; the size check then demands
      // that some reason follows it.
      EXPECT_TRUE(status.message().starts_with(c.message)) << status.message();
      EXPECT_GT(status.message().size(), std::string_view(c.message).size());
    } else {
      EXPECT_EQ(c.message, status.message());
    }
    // Looks at the whole directory, not just bad.mdb, so a leftover under another name counts as
    // well.
    EXPECT_TRUE(dir.Names().empty());
  }
}

TEST(JsonForm, BadInputLeavesAnExistingFileAlone) {
  TempDir dir;
  const auto file = dir.path() / "keep.mdb";
  ASSERT_TRUE(WriteJsonFixture(kSmallDatabase, file).ok());
  const auto before = vantrel::test_support::ReadBytes(file);
  // Entry 0 is the cut-off JSON, so the call fails in the parser, before the writer is given the
  // path.
  EXPECT_FALSE(WriteJsonFixture(kBadCases[0].json, file).ok());
  EXPECT_EQ(before, vantrel::test_support::ReadBytes(file));
  EXPECT_EQ(std::vector<std::string>{"keep.mdb"}, dir.Names());
}

// Two failures at different depths: a file that cannot be opened, and one that is read but holds a
// bad table. Both messages must start with the path.
TEST(JsonForm, FileErrorsNameTheFile) {
  TempDir dir;
  const auto missing = dir.path() / "missing.json";
  const auto no_file = DatabaseFromJsonFile(missing);
  EXPECT_EQ(vantrel::ErrorCode::kNotFound, no_file.status().code());
  EXPECT_EQ(missing.string() + ": cannot open the file", no_file.status().message());

  const auto bad = dir.path() / "bad.json";
  // The temporary stream closes at the end of this statement, so the text is written out before it
  // is read back.
  std::ofstream(bad) << R"({"tables": [{"name": "T"}]})";
  const auto bad_db = DatabaseFromJsonFile(bad);
  EXPECT_EQ(bad.string() + ": table \"T\": the table has no \"columns\" array",
            bad_db.status().message());
}

}  // namespace
}  // namespace korvex_sample
