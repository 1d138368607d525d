// Results read row by row from the running statement: what the page builders rely on when
// they nest look-ups inside a result, count a result, or read one after the database closed.
// And the order of rows that tie on the ORDER BY, whichever index the store takes.

#include <gtest/gtest.h>

#include "dispatch_schema/dispatch_schema.h"
#include "platform/jet/jet_dispatch_db.h"
#include "support/small_dispatch_db.h"

namespace vantrel::jet {
namespace {

using test_support::TempDir;
using test_support::WriteFixture;

jet_writer::Database Numbers(int n, const std::string& tag = "n") {
  jet_writer::Table t{"Numbers", {{"N", jet_writer::ColumnType::kLong, 0}, {"Tag", jet_writer::ColumnType::kText, 20}}, {}};
  for (int i = 1; i <= n; ++i) t.rows.push_back({std::int64_t{i}, tag + std::to_string(i)});
  jet_writer::Database db;
  db.tables.push_back(std::move(t));
  return db;
}

std::string Column(Snapshot& s, const char* field) {
  std::string out;
  for (; !s.EndOfFile(); s.MoveNext()) out += s.Text(field).value() + " ";
  return out;
}

TEST(JetSnapshot, ResultsOfOneStatementNestWithoutDisturbingEachOther) {
  TempDir dir;
  auto db = test_support::OpenDb(WriteFixture(dir, Numbers(4)));
  auto outer = db->Query("SELECT N FROM Numbers WHERE N > 0 ORDER BY N");
  ASSERT_TRUE(outer.ok());
  std::string seen;
  for (auto& o = *outer.value(); !o.EndOfFile(); o.MoveNext()) {
    const std::string n = o.Text("N").value();
    // The same statement with another literal, run while the outer one is still running.
    auto inner = db->Query("SELECT N FROM Numbers WHERE N > " + n + " ORDER BY N");
    ASSERT_TRUE(inner.ok());
    seen += n + ":" + Column(*inner.value(), "N") + "| ";
  }
  EXPECT_EQ("1:2 3 4 | 2:3 4 | 3:4 | 4:| ", seen);
}

// A table first named while a result is being read is loaded into the store then; the
// result goes on to its end, and later statements read both tables.
TEST(JetSnapshot, AResultGoesOnWhileAnotherTableIsLoaded) {
  TempDir dir;
  jet_writer::Database both = Numbers(3);
  jet_writer::Table letters{"Letters", {{"L", jet_writer::ColumnType::kText, 5}}, {}};
  for (const char* l : {"a", "b"}) letters.rows.push_back({std::string(l)});
  both.tables.push_back(std::move(letters));
  auto db = test_support::OpenDb(WriteFixture(dir, both));
  auto numbers = db->Query("SELECT N FROM Numbers ORDER BY N");
  ASSERT_TRUE(numbers.ok());
  std::string seen;
  for (auto& n = *numbers.value(); !n.EndOfFile(); n.MoveNext()) {
    seen += n.Text("N").value() + " ";
    if (seen == "1 ") {
      auto first = db->Query("SELECT L FROM Letters ORDER BY L");
      ASSERT_TRUE(first.ok()) << first.status().message();
      seen += "(" + Column(*first.value(), "L") + ") ";
    }
  }
  EXPECT_EQ("1 (a b ) 2 3 ", seen);
  auto again = db->Query("SELECT L FROM Letters WHERE L > 'a'");
  ASSERT_TRUE(again.ok());
  EXPECT_EQ("b ", Column(*again.value(), "L"));
  auto numbers_again = db->Query("SELECT N FROM Numbers WHERE N > 1 ORDER BY N");
  ASSERT_TRUE(numbers_again.ok());
  EXPECT_EQ("2 3 ", Column(*numbers_again.value(), "N"));
}

// A step that fails part-way through a result ends the rows, and the result says why, so
// that no reader takes the rows before it for the whole result.
TEST(JetSnapshot, AStepThatFailsEndsTheRowsWithItsError) {
  TempDir dir;
  auto db = test_support::OpenDb(WriteFixture(dir, Numbers(4)));
  // abs() of the smallest 64-bit integer is an error: from the third row on.
  auto rows = db->Query(
      "SELECT N FROM Numbers WHERE abs(CASE WHEN N >= 3 THEN -9223372036854775807 - 1 ELSE N END) > 0");
  ASSERT_TRUE(rows.ok()) << rows.status().message();
  Snapshot& s = *rows.value();
  EXPECT_TRUE(s.ReadError().ok());
  EXPECT_EQ("1 2 ", Column(s, "N"));
  EXPECT_TRUE(s.EndOfFile());
  EXPECT_NE(std::string::npos, s.ReadError().message().find("integer overflow")) << s.ReadError().message();
  EXPECT_FALSE(s.Text("N").ok());

  auto whole = db->Query("SELECT N FROM Numbers");
  ASSERT_TRUE(whole.ok());
  EXPECT_EQ("1 2 3 4 ", Column(*whole.value(), "N"));
  EXPECT_TRUE(whole.value()->ReadError().ok());
}

TEST(JetSnapshot, CountingAResultKeepsItsPlace) {
  TempDir dir;
  auto db = test_support::OpenDb(WriteFixture(dir, Numbers(5)));
  auto rows = db->Query("SELECT N FROM Numbers ORDER BY N");
  ASSERT_TRUE(rows.ok());
  Snapshot& s = *rows.value();
  s.MoveNext();
  s.MoveNext();
  EXPECT_EQ(5, s.RecordCount());
  EXPECT_EQ("3 4 5 ", Column(s, "N"));
  EXPECT_EQ(5, s.RecordCount());
  auto none = db->Query("SELECT N FROM Numbers WHERE N > 9");
  ASSERT_TRUE(none.ok());
  EXPECT_EQ(0, none.value()->RecordCount());
  EXPECT_TRUE(none.value()->EndOfFile());
}

TEST(JetSnapshot, AResultIsReadToItsEndAfterTheDatabaseMovedOn) {
  TempDir dir;
  const auto path = WriteFixture(dir, Numbers(3, "old"));
  auto db = test_support::OpenDb(path);
  auto rows = db->Query("SELECT Tag FROM Numbers ORDER BY N");
  ASSERT_TRUE(rows.ok());
  db->Close();
  WriteFixture(dir, Numbers(3, "new"));
  ASSERT_TRUE(db->Open().ok());
  auto fresh = db->Query("SELECT Tag FROM Numbers ORDER BY N");
  ASSERT_TRUE(fresh.ok());
  EXPECT_EQ("new1 new2 new3 ", Column(*fresh.value(), "Tag"));
  EXPECT_EQ("old1 old2 old3 ", Column(*rows.value(), "Tag"));
}

// Incidents of one minute come in the order the table stores them, newest minute first,
// whichever index serves the statement: one by date, one by type and date, one by status
// and date, or none.
TEST(JetSnapshot, RowsThatTieOnTheOrderComeInStorageOrder) {
  jet_writer::Table t = dispatch_schema::EmptyTable(
      "Incident", {"IncidentID", "IncidentDate", "IncidentTypeID", "IncidentStatusID"});
  const DateTime noon{2026, 3, 5, 12, 0, 0};
  const DateTime one{2026, 3, 5, 13, 0, 0};
  // id, type, status: the ties of noon in neither id, type nor status order.
  const int noon_rows[][3] = {{30, 3, 1}, {10, 2, 1}, {40, 2, 2}, {20, 3, 1}, {50, 2, 1}};
  for (const auto& r : noon_rows)
    t.rows.push_back({std::int64_t{r[0]}, noon, std::int64_t{r[1]}, std::int64_t{r[2]}});
  t.rows.push_back({std::int64_t{5}, one, std::int64_t{2}, std::int64_t{1}});
  jet_writer::Database fixture;
  fixture.tables.push_back(std::move(t));
  TempDir dir;
  auto db = test_support::OpenDb(WriteFixture(dir, fixture));
  struct Case {
    const char* where;
    const char* want;
  };
  const Case cases[] = {
      {"", "5 30 10 40 20 50 "},
      {"WHERE IncidentDate > #3/1/2026# AND IncidentDate < #4/1/2026#", "5 30 10 40 20 50 "},
      {"WHERE IncidentTypeID = 2 AND IncidentDate > #3/1/2026#", "5 10 40 50 "},
      {"WHERE IncidentStatusID = 1", "5 30 10 20 50 "},
      {"WHERE IncidentStatusID > -1 AND IncidentTypeID <> 9", "5 30 10 40 20 50 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    auto rows = db->Query(std::string("SELECT IncidentID FROM Incident ") + c.where + " ORDER BY IncidentDate DESC ");
    ASSERT_TRUE(rows.ok()) << rows.status().message();
    EXPECT_EQ(c.want, Column(*rows.value(), "IncidentID"));
  }
}

}  // namespace
}  // namespace vantrel::jet
