// Each Jet type read back as a typed value and as text under the program's rules.

#include <gtest/gtest.h>

#include "common/z5common32.h"
#include "platform/jet/jet_dispatch_db.h"
#include "support/small_dispatch_db.h"

namespace vantrel::jet {
namespace {

using jet_writer::ColumnType;
using test_support::TempDir;
using test_support::WriteFixture;

// One column of the test table: |stored| goes into the file through the writer, |want| is the
// typed value expected back and |text| its text form. |name| only labels a failure.
struct Case {
  const char* name;
  ColumnType type;
  jet_writer::Value stored;
  DbValue want;
  const char* text;
};

// Must stay above kCases, which copies it and keeps its c_str() while being initialised; objects
// in one source file are initialised in the order they are defined.
const std::string kLongMemo(10000, 'm');

// Empty and null text both read as "" but differ as typed values, so both columns of expectations
// are needed. The single 12.35 has no exact 4-byte form and would widen to about 12.3500004, yet
// its text must be 12.35. Large and small numbers are written out without an exponent, true is -1
// as text, and a date at midnight leaves out its time.
const Case kCases[] = {
    {"text", ColumnType::kText, std::string("Engine 21"), std::string("Engine 21"), "Engine 21"},
    {"non-Latin text", ColumnType::kText, std::string("Zürich – 東京"), std::string("Zürich – 東京"), "Zürich – 東京"},
    {"empty text", ColumnType::kText, std::string(""), std::string(""), ""},
    {"null text", ColumnType::kText, jet_writer::Null{}, DbNull{}, ""},
    {"memo over pages", ColumnType::kMemo, kLongMemo, kLongMemo, kLongMemo.c_str()},
    {"memo with line breaks", ColumnType::kMemo, std::string("a\r\nb"), std::string("a\r\nb"), "a\r\nb"},
    {"byte", ColumnType::kByte, std::int64_t{255}, std::int64_t{255}, "255"},
    {"integer", ColumnType::kInteger, std::int64_t{-32768}, std::int64_t{-32768}, "-32768"},
    {"long", ColumnType::kLong, std::int64_t{2147483647}, std::int64_t{2147483647}, "2147483647"},
    {"null long", ColumnType::kLong, jet_writer::Null{}, DbNull{}, ""},
    {"single", ColumnType::kSingle, 12.35, 12.35, "12.35"},
    {"small single", ColumnType::kSingle, 0.00001, 0.00001, "0.00001"},
    {"double", ColumnType::kDouble, 1234567890.12345, 1234567890.12345, "1234567890.12345"},
    {"large double", ColumnType::kDouble, 1e20, 1e20, "100000000000000000000"},
    {"negative double", ColumnType::kDouble, -120.2583, -120.2583, "-120.2583"},
    {"currency", ColumnType::kCurrency, 3.5, 3.5, "3.5"},
    {"large currency", ColumnType::kCurrency, 12345678901.2345, 12345678901.2345, "12345678901.2345"},
    {"yes", ColumnType::kBoolean, true, DbBool{true}, "-1"},
    {"no", ColumnType::kBoolean, false, DbBool{false}, "0"},
    {"date at midnight", ColumnType::kDateTime, DateTime{2026, 3, 7, 0, 0, 0}, DateTime{2026, 3, 7, 0, 0, 0}, "3/7/2026"},
    {"date with time", ColumnType::kDateTime, DateTime{2026, 3, 7, 14, 5, 9}, DateTime{2026, 3, 7, 14, 5, 9},
     "3/7/2026 2:05:09 PM"},
    {"null date", ColumnType::kDateTime, jet_writer::Null{}, DbNull{}, ""},
};

TEST(JetValues, EachTypeAsValueAndText) {
  jet_writer::Database db;
  jet_writer::Table table{"Cases", {}, {{}}};
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    table.columns.push_back({"C" + std::to_string(i), kCases[i].type, 255});
    // A column and its value are added in the same pass, so case i is column "Ci" of the single
    // row, and the check loop below can rebuild the field name from the index alone.
    table.rows[0].push_back(kCases[i].stored);
  }
  // The table is copied into the database here, so its columns and row have to be complete by now.
  db.tables.push_back(table);
  TempDir dir;
  auto jet = test_support::OpenDb(WriteFixture(dir, db));
  auto r = jet->Query("SELECT * FROM Cases");
  // Stops the test on a failed query, since the loop below takes the result's value without asking
  // again.
  ASSERT_TRUE(r.ok()) << r.status().message();
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    const auto& c = kCases[i];
    SCOPED_TRACE(c.name);
    const std::string field = "C" + std::to_string(i);
    EXPECT_EQ(c.want, r.value()->Value(field).value());
    EXPECT_EQ(c.text, r.value()->Text(field).value());
  }
}

TEST(JetValues, GeneralDatePatternSetting) {
  TempDir dir;
  const auto path = WriteFixture(dir, test_support::SmallDispatchDb());
  // The third option is the pattern used for dates as text; nn in it gives the minutes, as the
  // 14:05 below shows.
  auto db = MakeJetDispatchDb(DispatchDbOptions{path.string(), "", "dd.mm.yyyy hh:nn"});
  ASSERT_TRUE(db->Open().ok());
  auto r = db->Query("SELECT dbDate FROM DBTime");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ("07.03.2026 14:05", r.value()->Text("dbDate").value());
  r.value()->MoveNext();
  // The second record's text has no time although the pattern asks for hh:nn, in line with the
  // midnight rule of the default form.
  EXPECT_EQ("07.03.2026", r.value()->Text("dbDate").value());
}

TEST(JetValues, ParameterLookupsOnTheDispatchFixture) {
  TempDir dir;
  auto db = test_support::OpenDb(WriteFixture(dir, test_support::SmallDispatchDb()));
  struct ValCase {
    const char* code;
    std::int32_t want;
  };
  // Names match without regard to case. A name that is missing and one without a value both give 0
  // with an ok status, so a caller cannot tell them apart. The apostrophe in O'Brien must not
  // break the lookup.
  const ValCase vals[] = {{"VTSort", 1}, {"vtsort", 1}, {"Half", 2},     {"OddHalf", 4},
                          {"Mixed", 12}, {"NoValue", 0}, {"Missing", 0}, {"O'Brien", 7}};
  for (const auto& c : vals) {
    SCOPED_TRACE(c.code);
    const Result<std::int32_t> val = Z5Common32::GetParamVal(*db, c.code);
    ASSERT_TRUE(val.ok()) << val.status().message();
    EXPECT_EQ(c.want, *val);
  }
  struct TextCase {
    const char* code;
    const char* want;
  };
  // Mixed gives "twelve" here and 12 above: the number and the text of one parameter are separate
  // values.
  const TextCase texts[] = {{"CenterID", "KVX"}, {"Mixed", "twelve"}, {"NoValue", ""}, {"Missing", ""},
                            {"O'Brien", "quoted"}};
  for (const auto& c : texts) {
    SCOPED_TRACE(c.code);
    // The fallback differs from every expected text, so a failed lookup cannot pass for the empty
    // text that NoValue and Missing give.
    EXPECT_EQ(c.want, Z5Common32::GetParamText(*db, c.code).value_or("(failed)"));
  }
  db->Close();
  // On a closed database the lookup has to fail with a message, not return the 0 that stands for a
  // missing name.
  const Result<std::int32_t> closed = Z5Common32::GetParamVal(*db, "VTSort");
  EXPECT_FALSE(closed.ok());
  EXPECT_NE("", closed.status().message());
}

}  // namespace
}  // namespace vantrel::jet
