/*
 * Compares a written .mdb file with the in-memory tables it was made from, cell by cell, through
 * up to three independent readers. For each reader the wanted value is first converted to the form
 * that reader gives (libmdb's text, mdb-reader's JSON or the program's own typed values), so one
 * input has several expected forms. The two public functions choose the readers and the rest are
 * their helpers. A failed ASSERT leaves only the helper it stands in, so the checks of later
 * tables and readers still run.
 */
#include "support/roundtrip_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

#include "common/number_text.h"
#include "platform/jet/jet_file.h"
#include "platform/jet/jet_header.h"
#include "support/mdb_readers.h"

namespace vantrel::test_support {

using jet_writer::Column;
using jet_writer::ColumnType;
using jet_writer::Database;
using jet_writer::Null;
using jet_writer::Table;
using jet_writer::Value;

namespace {


// Works in whole ten-thousandths, the unit of a Currency value, to get exactly four decimals
// without floating-point printing. For -1.5 the units are -15000, which split into 1 and 5000 and
// give "-1.5000".
std::string CurrencyText(const Value& value) {
  const std::int64_t units = std::holds_alternative<std::int64_t>(value)
                                 ? std::get<std::int64_t>(value) * 10000
                                 : std::llround(std::get<double>(value) * 10000.0);
  // Negating in unsigned arithmetic is defined even for the smallest 64-bit value, where negating
  // the signed number would overflow.
  const std::uint64_t magnitude =
      units < 0 ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
  std::string fraction = vantrel::IntText(static_cast<std::int64_t>(magnitude % 10000));
  // Restores leading zeros: 0.05 is 500 units, so "500" becomes "0500" and the result is "0.0500".
  fraction.insert(0, 4 - fraction.size(), '0');
  // The sign is added on its own because the whole part of -0.5 is 0 and would lose it.
  return std::string(units < 0 ? "-" : "") +
         vantrel::IntText(static_cast<std::int64_t>(magnitude / 10000)) + "." + fraction;
}

// A date cell may be given as a DateTime or as an OLE serial, where 1.5 means 1899-12-31 12:00.
// Any other kind of value makes std::get throw.
DateTime WantedDate(const Value& value) {
  if (const auto* t = std::get_if<DateTime>(&value)) return *t;
  return vantrel::FromOleDate(std::get<double>(value));
}

// Accepts an integer or a double and throws for other kinds. Integers up to 2^53 in size pass
// through the double unchanged.
double WantedNumber(const Value& value) {
  if (const auto* i = std::get_if<std::int64_t>(&value)) return static_cast<double>(*i);
  return std::get<double>(value);
}

// Null counts as false and any non-zero number as true, so -1 and 1 both mean Yes.
bool WantedBoolean(const Value& value) {
  if (const auto* b = std::get_if<bool>(&value)) return *b;
  if (std::holds_alternative<Null>(value)) return false;
  return WantedNumber(value) != 0;
}

// mdb-export -e writes backslash, CR, LF and tab as two-character escapes.
std::string ExportEscaped(const std::string& text) {
  // Going character by character keeps the backslashes added here from being escaped again.
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// |escaped| tells which tool printed |got|: true for mdb-export -e, false for mdb-json, whose
// escapes were already decoded while parsing.
void ExpectLibmdbCell(const Column& column, const Value& want, const std::string& got,
                      bool escaped) {
  // Must come before the null test: a Yes/No column has no null, so a null input is expected back
  // as "0", not as empty text.
  if (column.type == ColumnType::kBoolean) {
    EXPECT_EQ(WantedBoolean(want) ? "1" : "0", got);
    return;
  }
  if (std::holds_alternative<Null>(want)) {
    EXPECT_EQ("", got);
    return;
  }
  switch (column.type) {
    case ColumnType::kText:
    case ColumnType::kMemo: {
      const std::string& text = std::get<std::string>(want);
      EXPECT_EQ(escaped ? ExportEscaped(text) : text, got);
      break;
    }
    case ColumnType::kByte:
    case ColumnType::kInteger:
    case ColumnType::kLong:
      EXPECT_EQ(vantrel::IntText(static_cast<std::int64_t>(WantedNumber(want))), got);
      break;
    case ColumnType::kSingle:
    case ColumnType::kDouble: {
      // libmdb prints 8 (Single) or 16 (Double) significant digits.
      const bool single = column.type == ColumnType::kSingle;
      // A Single holds the value rounded to float, so the expected number is rounded the same way
      // before comparing.
      const double expected = single ? static_cast<float>(WantedNumber(want)) : WantedNumber(want);
      const double parsed = std::strtod(got.c_str(), nullptr);
      const double limit =
          single ? std::numeric_limits<float>::max() : std::numeric_limits<double>::max();
      // The largest double printed with 16 digits is 1.797693134862316e+308, which is above the
      // range, so strtod returns infinity for a correct cell.
      if (std::isinf(parsed) && std::fabs(expected) == limit) break;  // max rounded up in print
      // The tolerance is relative to the value: a Single of 3.5 may differ by 3.5e-7, while an
      // expected 0 must come back as exactly 0.
      EXPECT_NEAR(expected, parsed, std::fabs(expected) * (single ? 1e-7 : 1e-15)) << got;
      break;
    }
    case ColumnType::kCurrency:
      EXPECT_EQ(CurrencyText(want), got);
      break;
    case ColumnType::kDateTime:
      EXPECT_EQ(vantrel::FormatIso(WantedDate(want)), got);
      break;
    case ColumnType::kBoolean:
      break;
  }
}

// mdb-reader turns a serial into a time by counting days plainly, so before 1899-12-30 a
// time of day t comes out as 24h - t on the day before.
std::string MdbReaderDateText(const DateTime& t) {
  DateTime shown = t;
  // Serials before the base date count days downwards but the time of day upwards, so 1899-12-29
  // 06:00 is -1.25. Counted plainly, that is one and a quarter days before the base date,
  // 1899-12-28 18:00. Midnight has no fraction and needs no change.
  if (t < DateTime{1899, 12, 30, 0, 0, 0} && !t.IsMidnight()) {
    // For 06:00 this is 86400 - 21600 = 64800 seconds, or 18:00. With midnight excluded the result
    // stays below 86400, so the hour is at most 23.
    const int seconds = 86400 - (t.hour * 3600 + t.minute * 60 + t.second);
    shown = vantrel::AddDays(t.DateOnly(), -1);
    shown.hour = seconds / 3600;
    shown.minute = seconds / 60 % 60;
    shown.second = seconds % 60;
  }
  std::string text = vantrel::FormatIso(shown);
  text[10] = 'T';
  if (shown.year < 1000) text.insert(0, 4 - text.find('-'), '0');
  return text + ".000";
}

// JSON keeps null apart from empty text, so this check is stricter than the libmdb one, where both
// read as "".
void ExpectMdbReaderCell(const Column& column, const Value& want, const nlohmann::json& got) {
  if (column.type == ColumnType::kBoolean) {
    EXPECT_EQ(nlohmann::json(WantedBoolean(want)), got);
    return;
  }
  if (std::holds_alternative<Null>(want)) {
    EXPECT_TRUE(got.is_null()) << got.dump();
    return;
  }
  switch (column.type) {
    case ColumnType::kText:
    case ColumnType::kMemo:
      EXPECT_EQ(nlohmann::json(std::get<std::string>(want)), got);
      break;
    case ColumnType::kByte:
    case ColumnType::kInteger:
    case ColumnType::kLong:
      EXPECT_EQ(static_cast<std::int64_t>(WantedNumber(want)), got.get<std::int64_t>());
      break;
    case ColumnType::kSingle:
      // Both sides are narrowed to float and must then be equal. As doubles, 0.1 and the float
      // nearest to it would differ.
      EXPECT_EQ(static_cast<float>(WantedNumber(want)), static_cast<float>(got.get<double>()));
      break;
    case ColumnType::kDouble:
      EXPECT_EQ(WantedNumber(want), got.get<double>());
      break;
    case ColumnType::kCurrency:
      // The reader gives Currency as text with four decimals, so a JSON number would fail here.
      EXPECT_EQ(nlohmann::json(CurrencyText(want)), got);
      break;
    case ColumnType::kDateTime:
      EXPECT_EQ(nlohmann::json(MdbReaderDateText(WantedDate(want))), got);
      break;
    case ColumnType::kBoolean:
      break;
  }
}

// Rows are compared by position, so the reader must return them in the order they were written.
void ExpectRowsMatch(const Table& table, const std::vector<std::vector<std::string>>& rows,
                     bool escaped) {
  // The row count and each row's cell count are asserted because the loops index both sides with
  // the same numbers.
  ASSERT_EQ(table.rows.size(), rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    ASSERT_EQ(table.columns.size(), rows[r].size()) << "row " << r + 1;
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
      SCOPED_TRACE("row " + std::to_string(r + 1) + ", column " + table.columns[c].name);
      ExpectLibmdbCell(table.columns[c], table.rows[r][c], rows[r][c], escaped);
    }
  }
}

// Reads the table twice because the tools format text differently: mdb-json can tell apart cells
// that need unescaping, and mdb-export covers the escaped form.
void CheckLibmdb(const std::filesystem::path& file, const Table& table) {
  {
    SCOPED_TRACE("mdb-json");
    const LibmdbTable read = ReadWithLibmdb(file, table.name);
    ASSERT_EQ("", read.error);
    std::vector<std::string> names;
    for (const Column& column : table.columns) names.push_back(column.name);
    EXPECT_EQ(names, read.columns);
    EXPECT_EQ(static_cast<long>(table.rows.size()), read.row_count);
    ExpectRowsMatch(table, read.rows, false);
  }
  {
    SCOPED_TRACE("mdb-export");
    // With -H there is no header line, so the first parsed row is the first table row.
    const CommandResult exported = RunShell("mdb-export -H -e -T '%Y-%m-%d %H:%M:%S' " +
                                            ShellQuote(file) + " " + ShellQuote(table.name));
    ASSERT_EQ(0, exported.exit_code);
    ExpectRowsMatch(table, ParseCsv(exported.out), true);
  }
  const CommandResult count =
      RunShell("mdb-count " + ShellQuote(file) + " " + ShellQuote(table.name));
  // Compares the tool's whole output, with its line end, where ReadWithLibmdb takes just the
  // leading number.
  EXPECT_EQ(std::to_string(table.rows.size()) + "\n", count.out);
}

void CheckMdbReaderTable(const Table& table, const nlohmann::json& json) {
  SCOPED_TRACE("mdb-reader, table " + table.name);
  // The message is evaluated only when the assertion fails, that is, when the "error" key exists.
  // Indexing a const JSON object with a missing key is not allowed.
  ASSERT_FALSE(json.contains("error")) << json["error"];
  ASSERT_EQ(table.columns.size(), json["columns"].size());
  for (std::size_t c = 0; c < table.columns.size(); ++c) {
    EXPECT_EQ(table.columns[c].name, json["columns"][c]["name"].get<std::string>());
  }
  EXPECT_EQ(table.rows.size(), json["rowCount"].get<std::size_t>());
  const nlohmann::json& rows = json["rows"];
  ASSERT_EQ(table.rows.size(), rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
      SCOPED_TRACE("row " + std::to_string(r + 1) + ", column " + table.columns[c].name);
      ExpectMdbReaderCell(table.columns[c], table.rows[r][c], rows[r][c]);
    }
  }
}

// One run of the script covers all the tables, so node starts once per database.
void CheckMdbReader(const std::filesystem::path& file, const std::vector<Table>& tables,
                    const std::string& password) {
  std::vector<std::string> names;
  for (const Table& table : tables) names.push_back(table.name);
  const CommandResult dump = RunMdbDump(file, names, password);
  // Output of a failed run may not be JSON, so the check stops before parsing and shows its first
  // 500 characters.
  ASSERT_EQ(0, dump.exit_code) << dump.out.substr(0, 500);
  const nlohmann::json json = nlohmann::json::parse(dump.out);
  for (const Table& table : tables) CheckMdbReaderTable(table, json["data"][table.name]);
}

// The publisher's reader gives typed values: compare them with the input directly.
void ExpectOwnCell(const Column& column, const Value& want, const vantrel::DbValue& got) {
  using vantrel::DbBool;
  if (column.type == ColumnType::kBoolean) {
    EXPECT_EQ(vantrel::DbValue(DbBool{WantedBoolean(want)}), got);
    return;
  }
  if (std::holds_alternative<Null>(want)) {
    EXPECT_TRUE(vantrel::IsNull(got));
    return;
  }
  switch (column.type) {
    case ColumnType::kText:
    case ColumnType::kMemo:
      EXPECT_EQ(vantrel::DbValue(std::get<std::string>(want)), got);
      break;
    case ColumnType::kByte:
    case ColumnType::kInteger:
    case ColumnType::kLong:
      EXPECT_EQ(vantrel::DbValue(static_cast<std::int64_t>(WantedNumber(want))), got);
      break;
    case ColumnType::kSingle:
      // Asserted first, since std::get would throw on another type and end the test instead of
      // reporting this cell.
      ASSERT_TRUE(std::holds_alternative<double>(got));
      EXPECT_EQ(static_cast<float>(WantedNumber(want)), static_cast<float>(std::get<double>(got)));
      break;
    case ColumnType::kDouble:
      EXPECT_EQ(vantrel::DbValue(WantedNumber(want)), got);
      break;
    case ColumnType::kCurrency: {
      ASSERT_TRUE(std::holds_alternative<double>(got));
      // Rounds to ten-thousandths as the stored value is, then divides: 1.23456 becomes 12346
      // units and is expected back as 1.2346. The final comparison is exact.
      const double want_units = std::holds_alternative<std::int64_t>(want)
                                    ? static_cast<double>(std::get<std::int64_t>(want)) * 10000.0
                                    : std::round(std::get<double>(want) * 10000.0);
      EXPECT_EQ(want_units / 10000.0, std::get<double>(got));
      break;
    }
    case ColumnType::kDateTime:
      EXPECT_EQ(vantrel::DbValue(WantedDate(want)), got);
      break;
    case ColumnType::kBoolean:
      break;
  }
}

// |password| (when given) is the password the header must hold.
void CheckOwnReader(const std::filesystem::path& file, const std::vector<Table>& tables,
                    const std::string* password) {
  // Goes through the reader's steps in order: the header is parsed from the bytes, the file is
  // opened with that header, and each table is then found, its definition read and its rows read.
  SCOPED_TRACE("own reader");
  const std::string bytes = ReadFile(file);
  auto header = vantrel::jet::ParseJetHeader(bytes, file.string());
  ASSERT_TRUE(header.ok()) << header.status().message();
  // A null pointer means the caller does not know the password, while an empty string demands that
  // the header holds none.
  if (password) {
    EXPECT_EQ(*password, header.value().password);
  }
  auto opened = vantrel::jet::JetFile::Open(file.string(), bytes, nullptr, header.value());
  ASSERT_TRUE(opened.ok()) << opened.status().message();
  vantrel::jet::JetFile& reader = *opened.value();
  for (const Table& table : tables) {
    SCOPED_TRACE("table " + table.name);
    // FindTable has to return the name exactly as written, including its letter case.
    ASSERT_EQ(std::optional<std::string>(table.name), reader.FindTable(table.name));
    auto def = reader.ReadDef(table.name);
    ASSERT_TRUE(def.ok()) << def.status().message();
    ASSERT_EQ(table.columns.size(), def.value().columns.size());
    for (std::size_t c = 0; c < table.columns.size(); ++c)
      EXPECT_EQ(table.columns[c].name, def.value().columns[c].name);
    std::size_t r = 0;
    const vantrel::Status read = reader.ReadRows(table.name, [&](const std::vector<vantrel::DbValue>& row) {
      // Rows beyond the written ones are counted but not compared, which keeps the index in range.
      // The count check after the read then reports them.
      if (r < table.rows.size()) {
        for (std::size_t c = 0; c < table.columns.size(); ++c) {
          SCOPED_TRACE("row " + std::to_string(r + 1) + ", column " + table.columns[c].name);
          ExpectOwnCell(table.columns[c], table.rows[r][c], row[c]);
        }
      }
      ++r;
      return vantrel::Status::Ok();
    });
    EXPECT_TRUE(read.ok()) << read.message();
    EXPECT_EQ(table.rows.size(), r);
  }
}

}  // namespace

// The mdb-reader check comes last because GTEST_SKIP returns from this function: the libmdb and
// own-reader checks have already run by then.
void ExpectDatabaseReadsBack(const std::filesystem::path& file, const Database& db,
                             Readers readers) {
  if (readers.libmdb) {
    std::vector<std::string> names;
    for (const Table& table : db.tables) names.push_back(table.name);
    // The order counts too: the catalog must list the tables in the order they have in |db|.
    EXPECT_EQ(names, LibmdbTableNames(file));
    for (const Table& table : db.tables) {
      SCOPED_TRACE("table " + table.name);
      CheckLibmdb(file, table);
    }
  }
  if (readers.own) CheckOwnReader(file, db.tables, &db.password);
  if (readers.mdb_reader) {
    std::string why;
    if (!MdbReaderAvailable(why)) GTEST_SKIP() << why;
    CheckMdbReader(file, db.tables, db.password);
  }
}

void ExpectTableReadsBack(const std::filesystem::path& file, const Table& table, Readers readers) {
  SCOPED_TRACE("table " + table.name);
  if (readers.libmdb) CheckLibmdb(file, table);
  // A single table carries no database password, so the header's password is left unchecked here,
  // and mdb-reader below is given an empty one.
  if (readers.own) CheckOwnReader(file, {table}, nullptr);
  if (readers.mdb_reader) {
    std::string why;
    if (!MdbReaderAvailable(why)) GTEST_SKIP() << why;
    CheckMdbReader(file, {table}, "");
  }
}

}  // namespace vantrel::test_support
