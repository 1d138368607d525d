/*
 * Tests the checks made before a database is written. The rejecting test starts from one valid
 * database, applies a single change and compares the whole message, so the wording of messages is
 * part of what is tested. The accepting test puts unusual but legal values into the same database
 * through SetCell. A last test checks that column type names convert back to their types.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "jet_writer/jet_writer.h"

namespace jet_writer {
namespace {

using vantrel::DateTime;

// A valid database of one table "Units"; each case breaks one thing.
Database Base() {
  // The cases address columns by position: 0 Code, 1 Crew, 2 Seats, 3 Miles, 4 Ready, 5 Since, 6
  // Cost, 7 Load. Reordering them, or changing the size 5 of Code, breaks the cases and their
  // messages.
  Database db;
  db.tables.push_back(Table{"Units",
                            {{"Code", ColumnType::kText, 5},
                             {"Crew", ColumnType::kByte},
                             {"Seats", ColumnType::kInteger},
                             {"Miles", ColumnType::kLong},
                             {"Ready", ColumnType::kBoolean},
                             {"Since", ColumnType::kDateTime},
                             {"Cost", ColumnType::kCurrency},
                             {"Load", ColumnType::kSingle}},
                            {{std::string("E1"), std::int64_t{4}, std::int64_t{6},
                              std::int64_t{1000}, true, DateTime{2020, 1, 1, 0, 0, 0}, 2.5, 1.5}}});
  return db;
}

// Changes the first row, so messages about these cells say row 1.
void SetCell(Database& db, int column, Value value) {
  db.tables[0].rows[0][column] = std::move(value);
}

TEST(Validate, NamesTheTableColumnAndRowOfTheFirstProblem) {
  struct Case {
    const char* name;
    // Receives a fresh copy from Base(), so one case cannot affect the next.
    std::function<void(Database&)> change;
    const char* message;
  };
  // Several values sit just past a limit: 32768 in an Integer, 2^31 in a Long, 65 characters in a
  // name. 32768.0 is a whole number given as a double, so it passes the test for fractions and
  // fails on range, while 2.5 fails as a fraction. 1e39 fits a double but is above the largest
  // Single, about 3.4e38.
  const Case cases[] = {
      {"empty table name", [](Database& db) { db.tables[0].name = ""; }, "table 1: empty name"},
      {"catalog name", [](Database& db) { db.tables[0].name = "msysobjects"; },
       "table \"msysobjects\": duplicate table name"},
      {"duplicate table, other case",
       [](Database& db) {
         // Differs from "Units" in case alone, so it is a duplicate only because names are folded
         // before they are compared.
         db.tables.push_back(Table{"UNITS", {{"A", ColumnType::kLong}}, {}});
       },
       "table \"UNITS\": duplicate table name"},
      {"bad character", [](Database& db) { db.tables[0].name = "Units.old"; },
       "table 1: name holds a control character or one of . ! ` [ ]"},
      {"name too long", [](Database& db) { db.tables[0].name = std::string(65, 'n'); },
       "table 1: name is longer than 64 characters"},
      {"no columns",
       [](Database& db) {
         // Rows are emptied too, so that the missing columns are the one thing wrong.
         db.tables[0].columns.clear();
         db.tables[0].rows.clear();
       },
       "table \"Units\": no columns"},
      {"empty column name", [](Database& db) { db.tables[0].columns[2].name = ""; },
       "table \"Units\", column 3: empty name"},
      {"duplicate column", [](Database& db) { db.tables[0].columns[1].name = "code"; },
       "table \"Units\", column \"code\": duplicate column name"},
      {"unknown type",
       [](Database& db) { db.tables[0].columns[1].type = static_cast<ColumnType>(42); },
       "table \"Units\", column \"Crew\": unknown column type 42"},
      {"text size 0", [](Database& db) { db.tables[0].columns[0].size = 0; },
       "table \"Units\", column \"Code\": text size 0 is outside 1..255"},
      {"text size 256", [](Database& db) { db.tables[0].columns[0].size = 256; },
       "table \"Units\", column \"Code\": text size 256 is outside 1..255"},
      {"short row", [](Database& db) { db.tables[0].rows[0].pop_back(); },
       "table \"Units\", row 1: 7 values for 8 columns"},
      {"300 in a Byte", [](Database& db) { SetCell(db, 1, std::int64_t{300}); },
       "table \"Units\", column \"Crew\", row 1: 300 is out of range for a Byte column (0..255)"},
      {"-1 in a Byte", [](Database& db) { SetCell(db, 1, std::int64_t{-1}); },
       "table \"Units\", column \"Crew\", row 1: -1 is out of range for a Byte column (0..255)"},
      {"32768 in an Integer", [](Database& db) { SetCell(db, 2, 32768.0); },
       "table \"Units\", column \"Seats\", row 1: 32768 is out of range for an Integer column "
       "(-32768..32767)"},
      {"fraction in an Integer", [](Database& db) { SetCell(db, 2, 2.5); },
       "table \"Units\", column \"Seats\", row 1: 2.5 is not a whole number for an Integer column"},
      {"string in a Long", [](Database& db) { SetCell(db, 3, std::string("12")); },
       "table \"Units\", column \"Miles\", row 1: a string in a Long column"},
      {"2^31 in a Long", [](Database& db) { SetCell(db, 3, std::int64_t{2147483648LL}); },
       "table \"Units\", column \"Miles\", row 1: 2147483648 is out of range for a Long column "
       "(-2147483648..2147483647)"},
      {"number in a Text", [](Database& db) { SetCell(db, 0, std::int64_t{1}); },
       "table \"Units\", column \"Code\", row 1: an integer in a Text column"},
      {"text too long", [](Database& db) { SetCell(db, 0, std::string("ABCDEF")); },
       "table \"Units\", column \"Code\", row 1: text of 6 characters is longer than the "
       "column's 5"},
      {"bad UTF-8", [](Database& db) { SetCell(db, 0, std::string("\xC3(")); },
       "table \"Units\", column \"Code\", row 1: text is not valid UTF-8"},
      {"2 in a Yes/No", [](Database& db) { SetCell(db, 4, std::int64_t{2}); },
       "table \"Units\", column \"Ready\", row 1: 2 is not a Yes/No value (0, 1 or -1)"},
      {"string in a Yes/No", [](Database& db) { SetCell(db, 4, std::string("yes")); },
       "table \"Units\", column \"Ready\", row 1: a string in a Yes/No column"},
      {"February 30",
       [](Database& db) {
         // Day 30 is within 1..31, so this is caught only by a check that knows the length of the
         // month.
         SetCell(db, 5, DateTime{2021, 2, 30, 0, 0, 0});
       },
       "table \"Units\", column \"Since\", row 1: date 2021-2-30 0:0:0 is not a valid date and "
       "time in the years 100..9999"},
      {"hour 24",
       [](Database& db) {
         // Hours run from 0 to 23; midnight at the end of a day has to be given as hour 0 of the
         // next.
         SetCell(db, 5, DateTime{2021, 2, 3, 24, 0, 0});
       },
       "table \"Units\", column \"Since\", row 1: date 2021-2-3 24:0:0 is not a valid date and "
       "time in the years 100..9999"},
      {"bool in a Date", [](Database& db) { SetCell(db, 5, true); },
       "table \"Units\", column \"Since\", row 1: a Yes/No value in a Date/Time column"},
      {"currency too large", [](Database& db) { SetCell(db, 6, std::int64_t{922337203685478}); },
       "table \"Units\", column \"Cost\", row 1: 922337203685478 is out of range for a Currency "
       "column"},
      {"Single overflow", [](Database& db) { SetCell(db, 7, 1e39); },
       "table \"Units\", column \"Load\", row 1: 1000000000000000000000000000000000000000 is out "
       "of range for a "
       "Single column"},
      {"second row reported as row 2",
       [](Database& db) {
         // The first row stays valid, so the reported number shows that rows are counted from 1
         // and that checking goes on past the first. 256 is the smallest value too large for a
         // Byte.
         db.tables[0].rows.push_back(db.tables[0].rows[0]);
         db.tables[0].rows[1][1] = std::int64_t{256};
       },
       "table \"Units\", column \"Crew\", row 2: 256 is out of range for a Byte column (0..255)"},
      {"password too long", [](Database& db) { db.password = std::string(21, 'p'); },
       "database password is longer than 20 characters"},
  };
  // If the starting database were invalid, the cases below would report that problem instead of
  // their own.
  ASSERT_TRUE(Validate(Base()).ok()) << Validate(Base()).message();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Database db = Base();
    c.change(db);
    const vantrel::Status status = Validate(db);
    EXPECT_EQ(vantrel::ErrorCode::kInvalidInput, status.code());
    // The full text is compared, which also fixes which check comes first when a change could trip
    // several.
    EXPECT_EQ(c.message, status.message());
    // WriteDatabase calls Validate before it builds or writes anything, so the refusal comes
    // before the path is used.
    EXPECT_FALSE(WriteDatabase(db, "/nonexistent-folder/never.mdb").ok());
  }
}

TEST(Validate, AcceptsEveryFormAColumnTakes) {
  struct Case {
    const char* name;
    int column;
    Value value;
  };
  // The accented text has five characters but ten UTF-8 bytes, and fits the size 5 of Code because
  // characters are counted. 45000.75 is a date as a day number, with .75 meaning 18:00. 16777216
  // is 2^24, up to which a Single holds every whole number exactly. The years 100 and 9999 are the
  // two ends of the accepted range.
  const Case cases[] = {
      {"null text", 0, Null{}},
      {"full-length text counted in characters", 0, std::string("ÄÖÜßé")},
      {"integral double in a Byte", 1, 255.0},
      {"integral double in a Long", 3, -2147483648.0},
      {"-1 as Yes", 4, std::int64_t{-1}},
      {"null Yes/No", 4, Null{}},
      {"serial date", 5, 45000.75},
      {"year 100", 5, DateTime{100, 1, 1, 0, 0, 0}},
      {"year 9999", 5, DateTime{9999, 12, 31, 23, 59, 59}},
      {"fractional currency", 6, -0.0001},
      {"integer in a Single", 7, std::int64_t{16777216}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Database db = Base();
    // Replaces one cell and leaves the rest valid, so a failure points to this value.
    SetCell(db, c.column, c.value);
    const vantrel::Status status = Validate(db);
    // Prints the message on failure, since the status alone would not say which check refused the
    // value.
    EXPECT_TRUE(status.ok()) << status.message();
  }
}

TEST(ColumnTypeName, NamesReadBackAsTheirTypes) {
  // Runs over the numeric values from 0 to kDateTime, so the enum has to be contiguous; a type
  // added after kDateTime would not be reached.
  for (int i = 0; i <= static_cast<int>(ColumnType::kDateTime); ++i) {
    const auto type = static_cast<ColumnType>(i);
    ColumnType parsed = ColumnType::kText;
    EXPECT_TRUE(ColumnTypeFromName(ColumnTypeName(type), parsed)) << i;
    EXPECT_EQ(type, parsed);
  }
  ColumnType parsed;
  // The lookup is case-sensitive: names are lower case, as in "memo" and "byte", so "Text" is not
  // found.
  EXPECT_FALSE(ColumnTypeFromName("Text", parsed));
  EXPECT_FALSE(ColumnTypeFromName("", parsed));
}

}  // namespace
}  // namespace jet_writer
