// Every value of every row of every table as the program's reader gives it, against two
// independent readers: libmdb (through mdb-json) and npm's mdb-reader. Run on the dispatch
// fixture, on sample dispatch databases of several sizes and seeds, one of them with a
// password, and on the real Access files. Values libmdb cannot print (dates before 1900 or
// far in the future, characters outside the BMP, binary values) are checked against
// mdb-reader alone.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "common/date_time.h"
#include "common/number_text.h"
#include "korvex_sample/sample_database.h"
#include "platform/jet/date_key.h"
#include "platform/jet/jet_file.h"
#include "platform/jet/jet_header.h"
#include "support/mdb_json.h"
#include "support/mdb_readers.h"
#include "support/small_dispatch_db.h"
#include "support/test_support.h"

namespace vantrel::jet {
namespace {

namespace fs = std::filesystem;
using test_support::CommandResult;
using test_support::MdbReaderAvailable;
using test_support::RunMdbDump;
using test_support::RunShell;
using test_support::ShellQuote;

// One table as the program's reader gives it, rows in reading order, since the comparisons match
// rows by position. |refused| stays empty for a table that was read.
struct OwnTable {
  std::vector<ColumnDef> columns;
  std::vector<std::vector<DbValue>> rows;
  std::string refused;  // the reader's message for a table with a column of an unknown type
};

// Every table of |path| through the program's reader; the test fails on any error.
std::map<std::string, OwnTable> ReadEveryTable(const fs::path& path, std::vector<std::string>& names) {
  std::map<std::string, OwnTable> tables;
  const std::string bytes = test_support::ReadFile(path);
  auto header = ParseJetHeader(bytes, path.string());
  EXPECT_TRUE(header.ok()) << header.status().message();
  if (!header.ok()) return tables;
  auto file = JetFile::Open(path.string(), bytes, nullptr, header.value());
  EXPECT_TRUE(file.ok()) << file.status().message();
  if (!file.ok()) return tables;
  names = file.value()->TableNames();
  for (const auto& name : names) {
    auto def = file.value()->ReadDef(name);
    EXPECT_TRUE(def.ok()) << def.status().message();
    // The table then has no entry in |tables| while |names| still lists it, so the comparisons
    // stop at it instead of passing it over.
    if (!def.ok()) continue;
    OwnTable& table = tables[name];
    table.columns = def.value().columns;
    const Status read = file.value()->ReadRows(name, [&](const std::vector<DbValue>& row) {
      table.rows.push_back(row);
      return Status::Ok();
    });
    // The refusal is recognised by the wording of its message, so a change of that wording in the
    // reader has to be made here too. Any other failure fails the test.
    if (read.message().find("which the reader does not know") != std::string::npos)
      table.refused = read.message();
    else
      EXPECT_TRUE(read.ok()) << read.message();
  }
  return tables;
}

// UTF-8 spends four bytes on a character from U+10000 up, and only such a sequence has a byte of
// 0xF0 or more: U+1F600 is F0 9F 98 80. |text| is taken to be UTF-8.
bool HasCharOutsideBmp(const std::string& text) {
  for (unsigned char c : text)
    if (c >= 0xF0) return true;
  return false;
}

// mdb-reader counts days plainly from 1899-12-30 where the file's serial runs the time of
// day forward from a negative day: its text, read back as a plain count, is the serial.
DateTime FromMdbReaderText(const std::string& text) {
  // Worked case: serial -1.25 means 06:00 on 1899-12-29 in the file, but mdb-reader counts back
  // 1.25 days and gives 18:00 on 1899-12-28. Reading that text as a plain count gives -1.25 again,
  // which FromOleDate turns into the file's meaning.
  auto t = ParseIsoDateTime(text.substr(0, 19));
  if (!t) return DateTime{};
  // The first 19 characters are the date and time to the second; a tail of .250Z reads as 0.25, a
  // fraction of a second, hence the division by 86400.
  const double ms = text.size() > 20 ? std::atof(text.substr(19).c_str()) : 0.0;
  return FromOleDate(DateKey(*t) + ms / 86400.0);
}

std::string Hex(const std::string& bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  // Unsigned, so that a byte of 0x80 or more does not shift to a negative index into |kHex|.
  for (unsigned char c : bytes) {
    out += kHex[c >> 4];
    out += kHex[c & 0xF];
  }
  return out;
}

// One cell against mdb-reader's value of a column of |type| (mdb-reader's type names).
void ExpectMdbReaderCell(const std::string& type, const DbValue& ours, const nlohmann::json& theirs) {
  // Compared before the null check because a Jet boolean is never null: its bit in the row's null
  // mask is the value itself.
  if (type == "boolean") {
    EXPECT_EQ(DbValue(DbBool{theirs.get<bool>()}), ours);
    return;
  }
  if (theirs.is_null()) {
    EXPECT_TRUE(IsNull(ours)) << DbValueText(ours, "");
    return;
  }
  if (type == "text" || type == "memo" || type == "repid") {
    EXPECT_EQ(DbValue(theirs.get<std::string>()), ours);
  } else if (type == "byte" || type == "integer" || type == "long" || type == "complex") {
    EXPECT_EQ(DbValue(theirs.get<std::int64_t>()), ours);
  } else if (type == "double") {
    EXPECT_EQ(DbValue(theirs.get<double>()), ours);
  } else if (type == "float") {
    ASSERT_TRUE(std::holds_alternative<double>(ours));
    // Both sides are narrowed to float, so digits beyond what a Single holds cannot make them
    // differ.
    EXPECT_EQ(static_cast<float>(theirs.get<double>()), static_cast<float>(std::get<double>(ours)));
  } else if (type == "currency" || type == "numeric") {
    ASSERT_TRUE(std::holds_alternative<double>(ours));
    // mdb-reader gives these as decimal text; parsed to a double, it must equal ours exactly.
    EXPECT_EQ(std::strtod(theirs.get<std::string>().c_str(), nullptr), std::get<double>(ours)) << theirs;
  } else if (type == "datetime") {
    EXPECT_EQ(DbValue(FromMdbReaderText(theirs.get<std::string>())), ours) << theirs;
  } else if (type == "binary" || type == "ole") {
    ASSERT_TRUE(std::holds_alternative<std::string>(ours));
    EXPECT_EQ(theirs["hex"].get<std::string>(), Hex(std::get<std::string>(ours)));
  } else {
    // A value of a type not listed above fails the test instead of passing unchecked.
    ADD_FAILURE() << "column type " << type << " not compared";
  }
}

void CompareWithMdbReader(const fs::path& path, const std::string& password,
                          const std::vector<std::string>& names, const std::map<std::string, OwnTable>& own) {
  SCOPED_TRACE("mdb-reader");
  const CommandResult dump = RunMdbDump(path, names, password);
  ASSERT_EQ(0, dump.exit_code) << dump.err.substr(0, 500);
  const nlohmann::json json = nlohmann::json::parse(dump.out)["data"];
  for (const auto& name : names) {
    SCOPED_TRACE("table " + name);
    const auto it = own.find(name);
    ASSERT_NE(own.end(), it);
    const nlohmann::json& theirs = json[name];
    // Access keeps a column of a type neither reader knows in MSysAccessObjects: both refuse
    // the table.
    const bool they_refuse = theirs.contains("error") && theirs["error"].get<std::string>() == "Unsupported column type";
    // The readers must agree on refusing: a refusal by only one of them fails, whichever it is.
    EXPECT_EQ(they_refuse, !it->second.refused.empty()) << it->second.refused;
    if (they_refuse) {
      std::cout << "table " << name << " of " << path.filename().string()
                << " refused by both readers (a column of a type neither knows)\n";
      continue;
    }
    ASSERT_FALSE(theirs.contains("error")) << theirs["error"];
    const auto& columns = theirs["columns"];
    // Columns are matched by position, so the counts must be equal before the indexing below.
    ASSERT_EQ(it->second.columns.size(), columns.size());
    for (std::size_t c = 0; c < columns.size(); ++c)
      EXPECT_EQ(columns[c]["name"].get<std::string>(), it->second.columns[c].name);
    const auto& rows = theirs["rows"];
    ASSERT_EQ(it->second.rows.size(), rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r)
      for (std::size_t c = 0; c < columns.size(); ++c) {
        SCOPED_TRACE("row " + std::to_string(r + 1) + ", column " + it->second.columns[c].name);
        ExpectMdbReaderCell(columns[c]["type"].get<std::string>(), it->second.rows[r][c], rows[r][c]);
      }
  }
}

// Our value as libmdb prints it, or nothing when libmdb cannot print it faithfully.
std::optional<std::string> AsLibmdbPrints(const ColumnDef& column, const DbValue& v) {
  // One overload for each kind of value; nullopt means the cell is not compared as text.
  struct Visitor {
    ColumnKind kind;
    // A null prints as nothing, and so does an empty string, so this comparison cannot tell them
    // apart; the one with mdb-reader does.
    std::optional<std::string> operator()(const DbNull&) const { return std::string(); }
    std::optional<std::string> operator()(const DbBool& b) const { return std::string(b.value ? "1" : "0"); }
    std::optional<std::string> operator()(std::int64_t n) const { return IntText(n); }
    std::optional<std::string> operator()(double) const { return std::nullopt; }  // compared as numbers
    std::optional<std::string> operator()(const std::string& s) const {
      if (kind == ColumnKind::kBlob || HasCharOutsideBmp(s) || s.size() > 200000) return std::nullopt;
      return s;
    }
    std::optional<std::string> operator()(const DateTime& t) const {
      // 1900-01-01 00:00:00 itself and the whole of year 3999 are still compared.
      if (t < DateTime{1900, 1, 1, 0, 0, 0} || t.year >= 4000) return std::nullopt;
      return FormatIso(t);
    }
  };
  return std::visit(Visitor{column.kind}, v);
}

void CompareWithMdbJson(const fs::path& path, const std::vector<std::string>& names,
                        const std::map<std::string, OwnTable>& own) {
  SCOPED_TRACE("mdb-json");
  for (const auto& name : names) {
    SCOPED_TRACE("table " + name);
    const OwnTable& table = own.at(name);
    if (!table.refused.empty()) continue;  // libmdb leaves out the columns it cannot read
    // The -T format has to produce the same text as FormatIso, since dates are compared as
    // strings.
    const CommandResult json =
        RunShell("mdb-json -T '%Y-%m-%d %H:%M:%S' " + ShellQuote(path.string()) + " " + ShellQuote(name));
    ASSERT_EQ(0, json.exit_code) << json.err;
    std::istringstream lines(json.out);
    std::size_t r = 0;
    // Each output line is one row, so |r| is the row index and, after the loop, the row count.
    for (std::string line; std::getline(lines, line); ++r) {
      // Guards the indexing of |table.rows| below; too few lines are caught by the count after the
      // loop.
      ASSERT_LT(r, table.rows.size()) << "mdb-json has more rows";
      std::vector<std::pair<std::string, std::string>> cells;
      ASSERT_TRUE(test_support::ParseMdbJsonLine(line, cells)) << line.substr(0, 300);
      for (std::size_t c = 0; c < table.columns.size(); ++c) {
        SCOPED_TRACE("row " + std::to_string(r + 1) + ", column " + table.columns[c].name);
        // Stays empty when the line has no such key, which is also what a null is expected to
        // print as.
        std::string theirs;
        for (const auto& [key, value] : cells)
          if (key == table.columns[c].name) theirs = value;
        const DbValue& ours = table.rows[r][c];
        if (const auto* d = std::get_if<double>(&ours)) {
          // libmdb prints 4 decimals of Currency, 8 digits of Single and 16 of Double.
          const double parsed = std::strtod(theirs.c_str(), nullptr);
          // With an infinity the difference is infinite or NaN, and no tolerance fits.
          if (std::isinf(parsed) || std::isinf(*d)) continue;
          // The tolerance is relative above 500 and fixed below: 0.1 for 1000000, but 0.00005,
          // half of the fourth decimal, for 2.5.
          EXPECT_NEAR(*d, parsed, std::max(std::fabs(*d) * 1e-7, 0.00005)) << theirs;
          continue;
        }
        const auto printed = AsLibmdbPrints(table.columns[c], ours);
        if (printed) {
          EXPECT_EQ(*printed, theirs);
        }
      }
    }
    EXPECT_EQ(table.rows.size(), r);
  }
}

// The file is read once and both comparisons work from that result. Only mdb-reader is given the
// password; mdb-json runs without one.
void ExpectAllReadersAgree(const fs::path& path, const std::string& password = "") {
  SCOPED_TRACE(path.filename().string());
  std::vector<std::string> names;
  const auto own = ReadEveryTable(path, names);
  // Without this a file that yields no tables would pass with nothing compared.
  ASSERT_FALSE(names.empty());
  CompareWithMdbJson(path, names, own);
  std::string why;
  // Placed after the libmdb comparison, so that one still runs where mdb-reader is missing. The
  // skip returns from this function only; a caller's loop goes on to its next file.
  if (!MdbReaderAvailable(why)) GTEST_SKIP() << why;
  CompareWithMdbReader(path, password, names, own);
}

TEST(ReaderDifferential, DispatchFixture) {
  test_support::TempDir dir;
  ExpectAllReadersAgree(test_support::WriteFixture(dir, test_support::SmallDispatchDb()));
}

TEST(ReaderDifferential, SampleDatabasesOfSeveralSizesAndSeeds) {
  struct Case {
    std::uint64_t seed;
    std::int32_t incidents, resources, strikes;
    const char* password;
  };
  const Case cases[] = {
      {1, 300, 40, 60, ""},
      {2, 3000, 300, 2000, ""},
      {3, 12000, 600, 5000, ""},
      {4, 800, 60, 200, "Dispatch#7"},
  };
  test_support::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE("seed " + std::to_string(c.seed) + ", " + std::to_string(c.incidents) + " incidents");
    korvex_sample::SampleOptions options;
    options.seed = c.seed;
    options.incidents = c.incidents;
    options.resources = c.resources;
    options.strikes = c.strikes;
    options.password = c.password;
    // The seed in the name keeps the files apart in the one directory, so a new case needs a seed
    // of its own.
    options.out = dir.path() / ("sample-" + std::to_string(c.seed) + ".mdb");
    ASSERT_TRUE(jet_writer::WriteDatabase(korvex_sample::BuildSampleDatabase(options), options.out).ok());
    ExpectAllReadersAgree(options.out, c.password);
  }
}

TEST(ReaderDifferential, RealAccessFiles) {
  const fs::path dir = test_support::AccessSamplesDir();
  if (dir.empty()) GTEST_SKIP() << "access-samples folder not found (set VANTREL_SHARED_DIR): real files not compared";
  for (const char* file : {"DateTestDatabase.mdb", "jackcess-empty-access2000.mdb", "jackcess-adox_jet4.mdb",
                           "jackcess-test2V2000.mdb", "jackcess-testV1997.mdb", "ASampleDatabase.accdb"})
    ExpectAllReadersAgree(dir / file);
}

}  // namespace
}  // namespace vantrel::jet
