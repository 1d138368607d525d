/*
 * Writes databases into temporary folders and reads them back with other programs, libmdb's tools
 * and mdb-reader, comparing the result with the Table that was written. ExpectTableReadsBack does
 * the comparison, and its options select the readers where one of them cannot represent the data.
 * The tables are shaped to reach particular layouts: chained memos, long usage maps, definitions
 * over several pages. Further tests check the password and creation date, and what is left in the
 * folder after a failure or a replacement.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "jet_writer/jet_writer.h"
#include "support/mdb_readers.h"
#include "support/roundtrip_check.h"

namespace jet_writer {
namespace {

using vantrel::test_support::ExpectTableReadsBack;
using vantrel::test_support::ReadFile;
using vantrel::test_support::ShellQuote;

using vantrel::test_support::TempDir;
using vantrel::DateTime;

// Copies whole pieces, so a multi-byte UTF-8 character is never cut; zero times gives an empty
// string.
std::string Repeat(const std::string& piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

Value I(std::int64_t v) { return v; }
Value S(std::string v) { return v; }

// One column of each type; rows at the limits of each type, NULLs, empty and full-length
// text, non-Latin text and memos stored inline, in one long-value row and in a chain.
Table EveryTypeTable() {
  Table t;
  t.name = "Every Type";
  // Every row below lists its eleven values in this order.
  t.columns = {{"Txt", ColumnType::kText, 255}, {"Short", ColumnType::kText, 5},
               {"Notes", ColumnType::kMemo},    {"Byt", ColumnType::kByte},
               {"Int", ColumnType::kInteger},   {"Lng", ColumnType::kLong},
               {"Sgl", ColumnType::kSingle},    {"Dbl", ColumnType::kDouble},
               {"Cur", ColumnType::kCurrency},  {"Yes", ColumnType::kBoolean},
               {"When", ColumnType::kDateTime}};
  // The Currency limits are whole numbers just inside a 64-bit count of ten-thousandths. 4.9e-324
  // is the smallest positive double, and FLT_MIN the smallest normal Single. The 5000 letters
  // exceed one 4096-byte page even at one byte each; 1500 copies of the seven-character Russian
  // piece make 10500 characters, or 21000 bytes, and need more than five pages.
  t.rows = {
      // largest values, full-length text
      {S(Repeat("x", 255)), S("abcde"), S("thirty characters of memo text"), I(255), I(32767),
       I(2147483647), FLT_MAX, DBL_MAX, I(922337203685477), true,
       DateTime{3999, 12, 31, 23, 59, 59}},
      // smallest values, empty text
      {S(""), S(""), S(""), I(0), I(-32768), I(-2147483648LL), -FLT_MAX, -DBL_MAX,
       I(-922337203685477), false, DateTime{1900, 1, 1, 0, 0, 0}},
      // every column NULL (Yes/No reads as No)
      {Null{}, Null{}, Null{}, Null{}, Null{}, Null{}, Null{}, Null{}, Null{}, Null{}, Null{}},
      // accents, Cyrillic, CJK; whole numbers given as doubles
      {S("Löschzug Ürgüp – Пожарная 消防"), S("ÄÖÜß"), S("Line one\r\nLine two\ttabbed \\ end"),
       7.0, I(-1), 123456.0, 3.14159f, 2.718281828459045, 1234.5678, true,
       DateTime{2024, 2, 29, 13, 45, 59}},
      // two characters (never compressed), a leading U+FEFF, tiny magnitudes, a serial date
      {S("ab"), S("\xEF\xBB\xBFx"), S(Repeat("1000 chars", 100)), I(1), I(1), I(-1), FLT_MIN,
       4.9e-324, -0.0001, true, 45000.5},
      // memos chained over several long-value pages: compressible text past the compression
      // limit and non-Latin text
      {S("Ω"), S("é"), S(Repeat("a", 5000)), I(128), I(256), I(65536), -1.5, -0.1, 0.5, false,
       DateTime{1999, 12, 31, 23, 59, 59}},
      {S("x"), S("y"), S(Repeat("Жёлтый ", 1500)), I(2), I(3), I(4), 0.0, 0.0, I(0), true,
       DateTime{2000, 1, 1, 0, 0, 1}},
  };
  return t;
}

TEST(WriteDatabase, EveryTypeReadsBackThroughAllReaders) {
  TempDir dir;
  Database db;
  db.tables.push_back(EveryTypeTable());
  const auto file = dir.path() / "every.mdb";
  const vantrel::Status status = WriteDatabase(db, file);
  // The message is printed because a refused cell is named there by column and row.
  ASSERT_TRUE(status.ok()) << status.message();
  ExpectTableReadsBack(file, db.tables[0]);
}

// Reading values back does not show how a column was declared, so this test compares the schema
// that mdb-schema prints.
TEST(WriteDatabase, SchemaShowsTypesAndTextSizes) {
  TempDir dir;
  Database db;
  Table t{"Units", {}, {}};
  const ColumnType types[] = {ColumnType::kMemo,     ColumnType::kByte,    ColumnType::kInteger,
                              ColumnType::kLong,     ColumnType::kSingle,  ColumnType::kDouble,
                              ColumnType::kCurrency, ColumnType::kBoolean, ColumnType::kDateTime};
  // Text is the one type whose declared size is expected in the output, here as Text (12).
  t.columns.push_back({"Code", ColumnType::kText, 12});
  // Each column is named after its own type, so the expected text pairs our name with that of
  // mdb-schema, such as [memo] with Memo/Hyperlink.
  for (ColumnType type : types) t.columns.push_back({ColumnTypeName(type), type});
  db.tables.push_back(t);
  const auto file = dir.path() / "schema.mdb";
  ASSERT_TRUE(WriteDatabase(db, file).ok());
  const vantrel::test_support::CommandResult schema =
      vantrel::test_support::RunShell("mdb-schema -T Units --no-relations " + ShellQuote(file));
  ASSERT_EQ(0, schema.exit_code);
  // Tabs and the spaces after the commas are part of the expected text. It is searched for rather
  // than compared whole, because mdb-schema prints other text around it.
  const std::string want =
      "CREATE TABLE [Units]\n"
      " (\n"
      "\t[Code]\t\t\tText (12), \n"
      "\t[memo]\t\t\tMemo/Hyperlink (255), \n"
      "\t[byte]\t\t\tByte, \n"
      "\t[integer]\t\t\tInteger, \n"
      "\t[long]\t\t\tLong Integer, \n"
      "\t[single]\t\t\tSingle, \n"
      "\t[double]\t\t\tDouble, \n"
      "\t[currency]\t\t\tCurrency, \n"
      "\t[boolean]\t\t\tBoolean NOT NULL, \n"
      "\t[datetime]\t\t\tDateTime\n"
      ");\n";
  EXPECT_NE(std::string::npos, schema.out.find(want)) << schema.out;
}

TEST(WriteDatabase, DatesBeforeNineteenHundredReadBackInMdbReader) {
  TempDir dir;
  Database db;
  Table t{"Old", {{"When", ColumnType::kDateTime}, {"Label", ColumnType::kText, 20}}, {}};
  // 1899-12-30 is day zero of the OLE date format. Before it the day number is negative while the
  // time still counts forward from midnight: 6:00 on 1899-12-29 is -1.25, not -0.75. The last two
  // dates are the ends of the accepted range of years.
  const DateTime dates[] = {{1899, 12, 30, 0, 0, 0}, {1899, 12, 29, 6, 0, 0},
                            {1850, 5, 6, 7, 8, 9},   {1800, 1, 1, 0, 0, 0},
                            {100, 1, 1, 0, 0, 0},    {9999, 12, 31, 23, 59, 59}};
  // The label holds the same date as text, so each row carries its expected value in two forms.
  for (const DateTime& d : dates) t.rows.push_back({d, vantrel::FormatIso(d)});
  db.tables.push_back(t);
  const auto file = dir.path() / "old.mdb";
  ASSERT_TRUE(WriteDatabase(db, file).ok());
  // Only mdb-reader is asked to read these dates.
  ExpectTableReadsBack(file, t, {.libmdb = false, .mdb_reader = true});
}

TEST(WriteDatabase, UnicodeTextRoundTrips) {
  // libmdb turns characters outside the BMP into "??", so those are checked in mdb-reader only.
  struct Case {
    const char* text;
    // Decides which table the text goes into, and so which readers check it.
    bool bmp;
  };
  const Case cases[] = {
      {"plain ASCII", true},
      {"Zürich Straße, Île-de-France, Ærøskøbing", true},
      {"Ελληνικά και Русский язык", true},
      {"日本語の文字、中文字符、한국어", true},
      {"עברית ועربي", true},
      {"\xEF\xBB\xBF starts with a byte-order mark", true},
      {"\xEF\xBB\xBFÄ", true},
      {"x\xEF\xBB\xBF in the middle", true},
      {"Ā Ȁ ̀ (characters U+xx00)", true},
      {"\x7F\x01 control characters", true},
      {"Truck 🚒 and 🔥 fire", false},
      {"𝄞 music, 😀", false},
  };
  Database db;
  Table bmp{"Bmp", {{"Text", ColumnType::kText, 255}, {"Memo", ColumnType::kMemo}}, {}};
  // Same columns as the first table, so rows can go to either one.
  Table astral{"Astral", bmp.columns, {}};
  for (const Case& c : cases) {
    Table& t = c.bmp ? bmp : astral;
    t.rows.push_back({S(c.text), S(c.text)});
    // The divisor counts UTF-8 bytes. UTF-16 never has more units than that, so the result stays
    // within 250 of the 255 characters allowed. "plain ASCII" has 11 bytes and is repeated 22
    // times, giving 242 characters. A sample must not be empty, which would divide by zero. The
    // memo takes 400 copies, 4400 characters for the same sample.
    t.rows.push_back({S(Repeat(c.text, 250 / std::string(c.text).size())), S(Repeat(c.text, 400))});
  }
  // The tables are copied into the database, so the originals can still be compared afterwards.
  db.tables = {bmp, astral};
  TempDir dir;
  const auto file = dir.path() / "unicode.mdb";
  const vantrel::Status status = WriteDatabase(db, file);
  ASSERT_TRUE(status.ok()) << status.message();
  ExpectTableReadsBack(file, bmp);
  ExpectTableReadsBack(file, astral, {.libmdb = false, .mdb_reader = true});
}

// Enough rows for dozens of data pages, with values that differ row by row.
Table ManyRowsTable(const std::string& name, int rows) {
  Table t{name,
          {{"Id", ColumnType::kLong},
           {"Unit", ColumnType::kText, 20},
           {"At", ColumnType::kDateTime},
           {"Done", ColumnType::kBoolean},
           {"Cost", ColumnType::kCurrency},
           {"Note", ColumnType::kMemo}},
          {}};
  for (int i = 0; i < rows; ++i) {
    // Every seventh row has a NULL memo. Row 90 is not one of them but has length 90 % 90 = 0, so
    // an empty memo occurs as well as a missing one.
    const Value note =
        i % 7 == 0 ? Value(Null{}) : Value(Repeat("n", static_cast<std::size_t>(i % 90)));
    // The different moduli keep the time valid while its parts drift apart: row 61 gets 13:01:02.
    // The cost moves in quarters, which a Currency holds exactly.
    t.rows.push_back({I(i), S("Unit " + std::to_string(i)),
                      vantrel::AddDays(DateTime{2020, 1, 1, i % 24, i % 60, i % 59}, i % 1000),
                      i % 3 == 0, i * 0.25, note});
  }
  return t;
}

TEST(WriteDatabase, ThousandsOfRowsKeepTheirOrder) {
  TempDir dir;
  Database db;
  // Id equals the row's index, so a lost, repeated or swapped row changes the values read back.
  db.tables.push_back(ManyRowsTable("Calls", 6000));
  const auto file = dir.path() / "many.mdb";
  ASSERT_TRUE(WriteDatabase(db, file).ok());
  ExpectTableReadsBack(file, db.tables[0]);
}

TEST(WriteDatabase, TableOfMoreThan512DataPages) {
  // About one row a page, long-value pages in between: the usage map must reach past the
  // 512 pages a 64-byte map covers.
  TempDir dir;
  Database db;
  Table t{"Wide Rows", {{"N", ColumnType::kLong}}, {}};
  // Together with the loop below, this makes six texts of at least 251 Cyrillic characters, about
  // 3000 bytes a row. Two such rows cannot share a 4096-byte page, so 700 rows need at least 700
  // data pages.
  for (int c = 0; c < 6; ++c)
    t.columns.push_back({"T" + std::to_string(c), ColumnType::kText, 255});
  t.columns.push_back({"Memo", ColumnType::kMemo});
  for (int i = 0; i < 700; ++i) {
    std::vector<Value> row{I(i)};
    for (int c = 0; c < 6; ++c) row.push_back(S(Repeat("Ж", 250) + std::to_string(i)));
    // The row number at the end makes each memo different, so a pointer to the wrong long value
    // would show.
    row.push_back(S(Repeat("m", 2000) + std::to_string(i)));
    t.rows.push_back(std::move(row));
  }
  db.tables.push_back(t);
  const auto file = dir.path() / "wide.mdb";
  ASSERT_TRUE(WriteDatabase(db, file).ok());
  // Confirms that the file really passed 1024 pages of 4096 bytes, so the test cannot quietly
  // shrink below the size it is meant for.
  ASSERT_GT(std::filesystem::file_size(file), 1024u * 4096u);
  ExpectTableReadsBack(file, t);
}

// Computes a cell from its position alone, so each value shows where it belongs. Types not listed
// get a memo text.
Value ManyColumnsCell(ColumnType type, int row, int column) {
  switch (type) {
    case ColumnType::kLong:
      // There are fewer than 1000 columns, so no two cells share a number: row 2, column 5 gives
      // 2005.
      return I(row * 1000 + column);
    case ColumnType::kText:
      // In the middle row all Text columns are NULL, between two rows where they are filled.
      return row == 1 ? Value(Null{}) : S("v" + std::to_string(column));
    case ColumnType::kBoolean:
      return (row + column) % 2 == 0;
    case ColumnType::kDouble:
      // Eighths are exact in binary, so column 3 gives exactly 0.375.
      return column / 8.0;
    default:
      return S("memo " + std::to_string(row));
  }
}

TEST(WriteDatabase, DefinitionSpanningSeveralPages) {
  TempDir dir;
  Database db;
  Table t{"Many Columns", {}, {}};
  const ColumnType cycle[] = {ColumnType::kLong, ColumnType::kText, ColumnType::kBoolean,
                              ColumnType::kDouble, ColumnType::kMemo};
  // 255 is the most columns Validate accepts. The names run to 46 characters, two bytes each, so
  // the names alone take about 23000 bytes, several 4096-byte pages.
  for (int c = 0; c < 255; ++c) {
    const ColumnType type = cycle[c % 5];
    t.columns.push_back(
        {"Column number " + std::to_string(c) + " with a long descriptive name", type, 10});
  }
  for (int r = 0; r < 3; ++r) {
    std::vector<Value> row;
    // Must use the same cycle as the columns above, or values would not match their types.
    for (int c = 0; c < 255; ++c) row.push_back(ManyColumnsCell(cycle[c % 5], r, c));
    t.rows.push_back(std::move(row));
  }
  db.tables.push_back(t);
  const auto file = dir.path() / "columns.mdb";
  ASSERT_TRUE(WriteDatabase(db, file).ok());
  ExpectTableReadsBack(file, t);
}

TEST(WriteDatabase, ManyTablesListedInOrder) {
  TempDir dir;
  Database db;
  std::string want_list;
  // Table i has ten times i rows, from none in the first to 290 in the last, so tables of
  // different lengths follow each other in one file.
  for (int i = 0; i < 30; ++i) {
    Table t{"Table " + std::to_string(i),
            {{"Id", ColumnType::kLong}, {"Name", ColumnType::kText, 30}},
            {}};
    for (int r = 0; r < i * 10; ++r)
      t.rows.push_back({I(r), S("row " + std::to_string(r) + " of " + t.name)});
    // Has to come before the move on the next line, which leaves the name of t unspecified.
    want_list += t.name + "\n";
    db.tables.push_back(std::move(t));
  }
  // Has no variable-length column, and its last row is NULL throughout.
  db.tables.push_back(Table{"Only Fixed",
                            {{"A", ColumnType::kInteger}, {"B", ColumnType::kBoolean}},
                            {{I(1), true}, {I(2), false}, {Null{}, Null{}}}});
  want_list += "Only Fixed\n";
  // A table with a column but no rows must still be listed and read back.
  db.tables.push_back(Table{"Empty", {{"A", ColumnType::kText, 10}}, {}});
  want_list += "Empty\n";
  const auto file = dir.path() / "tables.mdb";
  ASSERT_TRUE(WriteDatabase(db, file).ok());
  // The option -1 prints one name per line, so the output can be compared whole, order included; a
  // system table in the list would also fail the test.
  EXPECT_EQ(want_list, vantrel::test_support::RunShell("mdb-tables -1 " + ShellQuote(file)).out);
  vantrel::test_support::ExpectDatabaseReadsBack(file, db);
}

TEST(WriteDatabase, PasswordAndCreationDateAsAccessStoresThem) {
  struct Case {
    const char* password;
    DateTime created;
  };
  // The last password has exactly 20 characters, the most Validate accepts, and another has
  // letters outside ASCII.
  const Case cases[] = {{"", {2026, 1, 1, 0, 0, 0}},
                        {"Fire&Rescue", {2021, 12, 2, 10, 11, 12}},
                        {"Pässwörd", {1999, 6, 30, 23, 0, 0}},
                        {"twenty characters!!!", {2004, 6, 5, 12, 0, 0}}};
  std::string why;
  // Asked before any work, so a machine without mdb-reader skips the test instead of failing it.
  if (!vantrel::test_support::MdbReaderAvailable(why)) GTEST_SKIP() << why;
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.password);
    Database db;
    db.password = c.password;
    db.created = c.created;
    db.tables.push_back(Table{"T", {{"A", ColumnType::kLong}}, {{I(5)}}});
    // The name is the same for each case, so every write after the first also replaces a file.
    const auto file = dir.path() / "pw.mdb";
    ASSERT_TRUE(WriteDatabase(db, file).ok());
    // Only libmdb reads the table here; mdb-reader is run separately below because it must be
    // given the password.
    ExpectTableReadsBack(file, db.tables[0], {.libmdb = true, .mdb_reader = false});
    const vantrel::test_support::CommandResult dump = vantrel::test_support::RunMdbDump(file, {}, c.password);
    ASSERT_EQ(0, dump.exit_code) << dump.out;
    const nlohmann::json json = nlohmann::json::parse(dump.out);
    // A file without a password is reported as null, not as an empty string, so it needs its own
    // check.
    if (*c.password == '\0') {
      EXPECT_TRUE(json["password"].is_null()) << json["password"].dump();
    } else {
      EXPECT_EQ(c.password, json["password"].get<std::string>());
    }
    std::string created = vantrel::FormatIso(c.created);
    // Position 10 is the separator between date and time. With the milliseconds added below,
    // 2021-12-02 10:11:12 becomes 2021-12-02T10:11:12.000.
    created[10] = 'T';
    EXPECT_EQ(created + ".000", json["created"].get<std::string>());
  }
}

TEST(WriteDatabase, FailureLeavesNoFileAndKeepsTheOldOne) {
  // Starts with one empty row, which the loop fills along with the columns. Nine texts of 255
  // two-byte characters come to 4590 bytes, more than a 4096-byte page. Each cell fits its own
  // column, so Validate accepts the table and the failure comes later, in BuildDatabase.
  Table too_long_row{"Big", {}, {{}}};
  for (int c = 0; c < 9; ++c) {
    too_long_row.columns.push_back({"T" + std::to_string(c), ColumnType::kText, 255});
    too_long_row.rows[0].push_back(S(Repeat("Ж", 255)));
  }
  struct Case {
    const char* name;
    Database db;
    const char* target;  // relative to the folder
    const char* message_part;
  };
  // The three cases fail at three stages of WriteDatabase: validation, building the pages and
  // writing the file.
  const Case cases[] = {
      {"invalid value", Database{"", {}, {Table{"T", {{"A", ColumnType::kByte}}, {{I(300)}}}}},
       "out.mdb", "row 1"},
      {"row too long for a page", Database{"", {}, {too_long_row}}, "out.mdb",
       "table \"Big\", row 1: the row takes"},
      {"missing folder", Database{"", {}, {Table{"T", {{"A", ColumnType::kByte}}, {}}}},
       "no/such/folder/out.mdb", "cannot create"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto target = dir.path() / c.target;
    // In the missing-folder case there is nowhere to put an old file, so the test starts from an
    // empty folder.
    if (std::filesystem::exists(target.parent_path())) {
      // The stream is a temporary and closes at the end of the statement, so the contents are on
      // file before WriteDatabase runs.
      std::ofstream(target, std::ios::binary) << "old contents";
    }
    const std::vector<std::string> before = dir.Names();
    const vantrel::Status status = WriteDatabase(c.db, target);
    EXPECT_FALSE(status.ok());
    EXPECT_NE(std::string::npos, status.message().find(c.message_part)) << status.message();
    // Comparing all names in the folder also catches a temporary file left behind, not just a new
    // target.
    EXPECT_EQ(before, dir.Names());
    if (std::filesystem::exists(target)) {
      EXPECT_EQ("old contents", ReadFile(target));
    }
  }
}

TEST(WriteDatabase, ReplacesAnExistingFile) {
  TempDir dir;
  const auto file = dir.path() / "db.mdb";
  std::ofstream(file, std::ios::binary) << "old contents";
  Database db;
  db.tables.push_back(Table{"T", {{"A", ColumnType::kText, 5}}, {{S("new")}}});
  ASSERT_TRUE(WriteDatabase(db, file).ok());
  // The folder must hold the one file and nothing else, so a leftover temporary file fails the
  // test here too.
  EXPECT_EQ(std::vector<std::string>{"db.mdb"}, dir.Names());
  ExpectTableReadsBack(file, db.tables[0]);
}

}  // namespace
}  // namespace jet_writer

namespace jet_writer {
namespace {

// Twenty columns of every kind, 100,000 rows: the size of the largest sample databases.
Table LargeTable() {
  Table t{"Large", {}, {}};
  const ColumnType cycle[] = {ColumnType::kLong,     ColumnType::kText,    ColumnType::kDateTime,
                              ColumnType::kDouble,   ColumnType::kBoolean, ColumnType::kInteger,
                              ColumnType::kCurrency, ColumnType::kText,    ColumnType::kByte,
                              ColumnType::kMemo};
  // Runs through the ten entries of the cycle twice. The size 40 is given to every column but
  // counts for the Text ones.
  for (int c = 0; c < 20; ++c) t.columns.push_back({"C" + std::to_string(c), cycle[c % 10], 40});
  // Reserved in advance, as are the rows below, because growing by steps would move the rows again
  // and again.
  t.rows.reserve(100000);
  for (int r = 0; r < 100000; ++r) {
    std::vector<Value> row;
    row.reserve(20);
    for (int c = 0; c < 20; ++c) {
      switch (cycle[c % 10]) {
        case ColumnType::kLong:
          row.emplace_back(std::int64_t{r});
          break;
        case ColumnType::kText:
          // 977 different texts repeat through the table, each well within the 40 characters.
          row.emplace_back("Unit " + std::to_string(r % 977));
          break;
        case ColumnType::kDateTime:
          // Days stay within 1..28, so the date is valid in every month.
          row.emplace_back(vantrel::DateTime{2024, 1 + r % 12, 1 + r % 28, r % 24, r % 60, 0});
          break;
        case ColumnType::kDouble:
          row.emplace_back(r * 0.5);
          break;
        case ColumnType::kBoolean:
          row.emplace_back(r % 2 == 0);
          break;
        case ColumnType::kInteger:
          // Kept below 30000 to stay inside the Integer limit of 32767, which the row number
          // itself would pass.
          row.emplace_back(std::int64_t{r % 30000});
          break;
        case ColumnType::kCurrency:
          row.emplace_back(r * 0.01);
          break;
        case ColumnType::kByte:
          row.emplace_back(std::int64_t{r % 256});
          break;
        default:
          // One memo in five is NULL; the others are equally short.
          row.emplace_back(r % 5 == 0 ? Value(Null{}) : Value(std::string("call notes")));
          break;
      }
    }
    t.rows.push_back(std::move(row));
  }
  return t;
}

TEST(WriteDatabase, HundredThousandRows) {
  TempDir dir;
  Database db;
  db.tables.push_back(LargeTable());
  const auto file = dir.path() / "large.mdb";
  // The clock starts after the table is built, so the time covers validation, page building and
  // writing, but not making the rows.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(WriteDatabase(db, file).ok());
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  // The time and size are printed for information; no limit is checked, so a slow machine does not
  // fail the test.
  std::cout << "wrote 100000 rows x 20 columns in " << ms.count() << " ms, "
            << std::filesystem::file_size(file) / 1024 << " KiB\n";
  // Of the two readers, only libmdb checks this large file.
  ExpectTableReadsBack(file, db.tables[0], {.libmdb = true, .mdb_reader = false});
}

}  // namespace
}  // namespace jet_writer
