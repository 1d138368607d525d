// Real Access-made files, for what our own writer cannot show: dates outside 1900..2100,
// memos with line breaks, indexes stored in the file, Jet 3.

#include <gtest/gtest.h>

#include "support/small_dispatch_db.h"

namespace vantrel::jet {
namespace {

// A skip in SetUp also skips the test's body, so the tests can use dir_ without checking it.
class AccessSamples : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test_support::AccessSamplesDir();
    if (dir_.empty()) GTEST_SKIP() << "access-samples folder not found (set VANTREL_SHARED_DIR)";
  }
  std::filesystem::path dir_;
};

// Reads the same six rows by column and then filters them by date, so both the decoding and the
// comparison of early dates are covered.
TEST_F(AccessSamples, DateTestReadsEveryDate) {
  auto db = test_support::OpenDb(dir_ / "DateTestDatabase.mdb");
  auto r = db->Query("SELECT * FROM DateTest ORDER BY IDCol");
  ASSERT_TRUE(r.ok()) << r.status().message();
  struct Row {
    DateTime date_time, date, time;
    const char* long_text;
  };
  // In IDCol order, as the query sorts them. The last two rows differ in their text: one holds
  // backslashes and letters, the other a real carriage return and line feed.
  const Row want[] = {
      {{2021, 12, 2}, {2021, 12, 2}, {2021, 12, 2}, "Hello"},
      {{9999, 1, 1}, {9999, 1, 1}, {9999, 1, 1}, "Year 9999"},
      {{1898, 1, 1}, {1899, 1, 1}, {1900, 1, 1}, "Pre-1900 years"},
      {{632, 1, 1}, {633, 1, 1}, {634, 1, 1}, "Pre-1000 years"},
      {{2021, 12, 2}, {2021, 12, 2}, {2021, 12, 2}, "Escaped new line \\r\\n in field"},
      {{2021, 12, 2}, {2021, 12, 2}, {2021, 12, 2}, "New line\r\nin field"},
  };
  auto& s = *r.value();
  // Fatal on a mismatch, because the loop below steps through the rows without asking whether one
  // is left.
  ASSERT_EQ(6, s.RecordCount());
  for (const auto& w : want) {
    SCOPED_TRACE(w.long_text);
    EXPECT_EQ(DbValue(w.date_time), s.Value("DateTimeCol").value());
    EXPECT_EQ(DbValue(w.date), s.Value("DateCol").value());
    EXPECT_EQ(DbValue(w.time), s.Value("TimeCol").value());
    EXPECT_EQ(w.long_text, s.Text("LongTextCol").value());
    s.MoveNext();
  }
  // Only the rows of 1898 and 632 count: the years 1899 and 1900 in the fourth row's neighbours
  // stand in DateCol and TimeCol, which the filter does not look at.
  auto before_1900 = db->Query("SELECT IDCol FROM DateTest WHERE DateTimeCol < #1/1/1899# ORDER BY IDCol");
  ASSERT_TRUE(before_1900.ok());
  EXPECT_EQ(2, before_1900.value()->RecordCount());
}

// Opens a table by index name and seeks in it, with keys that are there, one that is not, and
// index names the file does not have.
TEST_F(AccessSamples, KeyedLookupsUseTheIndexesInTheFile) {
  auto db = test_support::OpenDb(dir_ / "jackcess-empty-access2000.mdb");
  auto table = db->OpenTable("MSysObjects", "Id");
  ASSERT_TRUE(table.ok()) << table.status().message();
  // The outer value() unwraps the Result; the bool inside says whether a row was found. A found
  // row becomes the current one, which the next line reads.
  ASSERT_TRUE(table.value()->Seek(std::int64_t{2}).value());
  EXPECT_EQ("MSysObjects", table.value()->Text("Name").value());
  EXPECT_FALSE(table.value()->Seek(std::int64_t{3000}).value());
  auto by_parent = db->OpenTable("MSysObjects", "ParentIdName");
  ASSERT_TRUE(by_parent.ok()) << by_parent.status().message();
  // A single value is enough here: KeyColumn picks the first column of the named index, and the
  // lookup searches that column alone.
  EXPECT_TRUE(by_parent.value()->Seek(std::int64_t{0x0F000000}).value());
  // The file has its own indexes: other names are not indexes, even names of fields.
  EXPECT_EQ(ErrorCode::kNotFound, db->OpenTable("MSysObjects", "PrimaryKey").status().code());
  // "Name" is a column, read by Text above, but KeyColumn falls back to column names only for a
  // table without indexes of its own.
  EXPECT_EQ(ErrorCode::kNotFound, db->OpenTable("MSysObjects", "Name").status().code());
}

TEST_F(AccessSamples, OtherFormatsOpenAndRead) {
  struct Case {
    const char* file;
    const char* sql;
    int rows;
  };
  // System tables are read by the same path as others, and a table name with a blank needs
  // brackets.
  const Case cases[] = {
      {"jackcess-test2V2000.mdb", "SELECT * FROM MSP_PROJECTS", 1},
      {"jackcess-testV1997.mdb", "SELECT * FROM Table1", 2},
      {"jackcess-empty-access2000.mdb", "SELECT * FROM MSysObjects", 18},
      {"ASampleDatabase.accdb", "SELECT * FROM [Asset Items]", 65},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    auto db = test_support::OpenDb(dir_ / c.file);
    auto r = db->Query(c.sql);
    ASSERT_TRUE(r.ok()) << r.status().message();
    EXPECT_EQ(c.rows, r.value()->RecordCount());
  }
  // Beyond the row count, this checks the decoded values of one Jet 3 row.
  auto jet3 = test_support::OpenDb(dir_ / "jackcess-testV1997.mdb");
  auto row = jet3->Query("SELECT * FROM Table1 WHERE A = 'ABCDEFG'");
  ASSERT_TRUE(row.ok());
  ASSERT_EQ(1, row.value()->RecordCount());
  EXPECT_EQ("hijklmnop|2|222|333333333|444.555|9/21/1974|3.5|-1",
            row.value()->Text("B").value() + "|" + row.value()->Text("C").value() + "|" +
                row.value()->Text("D").value() + "|" + row.value()->Text("E").value() + "|" +
                row.value()->Text("F").value() + "|" + row.value()->Text("G").value() + "|" +
                row.value()->Text("H").value() + "|" + row.value()->Text("I").value());
}

}  // namespace
}  // namespace vantrel::jet
