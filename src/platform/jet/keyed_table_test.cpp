// Keyed lookups ("seek =") and the field-name probe of a table definition.

#include <gtest/gtest.h>

#include "common/dispatch_tables.h"
#include "platform/jet/jet_dispatch_db.h"
#include "support/small_dispatch_db.h"

namespace vantrel::jet {
namespace {

using test_support::SmallDispatchDb;
using test_support::OpenDb;
using test_support::TempDir;
using test_support::WriteFixture;

// Gives each test its own directory with a freshly written and opened database. Members are
// destroyed in reverse order, so |db_| goes before |dir_|; keep them declared in this order.
class KeyedLookups : public ::testing::Test {
 protected:
  void SetUp() override { db_ = OpenDb(WriteFixture(dir_, SmallDispatchDb())); }
  TempDir dir_;
  std::unique_ptr<DispatchDb> db_;
};

// Runs the same look-ups against a database that was just opened and one loaded for a cycle, since
// the store is filled differently in the two and the answers must not differ.
TEST_F(KeyedLookups, SeekFindsOrReportsNoMatch) {
  struct Case {
    const char* table;
    const char* index;
    DbValue key;
    const char* field;
    const char* want;  // nullptr: no match
  };
  // An empty |want| is a match whose field reads as empty text, as with status 25, and differs
  // from nullptr. The keys also cover a double, a null, which matches nothing, and "enr", which
  // finds the code ENR in spite of its case.
  const Case cases[] = {
      {"Status", "StatusID", std::int64_t{2}, "StatusCode", "ENR"},
      {"Status", "StatusID", std::int64_t{99}, "StatusCode", nullptr},
      {"Status", "StatusID", std::int64_t{25}, "StatusCode", ""},
      {"Incident", "IncidentID", std::int64_t{7}, "IncidentName", "Ridge fire"},
      {"Incident", "IncidentID", std::int64_t{70}, "IncidentName", nullptr},
      {"IDL", "PrimaryKey", 10.0, "Describe", "Station 10"},
      {"IDL", "PrimaryKey", 11.0, "Describe", nullptr},
      {"IDL", "PrimaryKey", DbValue(DbNull{}), "Describe", nullptr},
      {"CDPGroup", "PrimaryKey", std::int64_t{2}, "Describe", "Crews"},
      {"Param", "PrimaryKey", std::string("vtmap"), "ParamVal", "0"},
      {"Status", "StatusCode", std::string("enr"), "StatusID", "2"},  // no index of the program's
  };
  // Opened, every table loads on its own into the store; loaded for a cycle, most load
  // side by side into parts of it that take no new index (a seek on a field without one
  // reads the table through).
  auto cycle = MakeJetDispatchDb(DispatchDbOptions{db_->Path(), "", ""});
  // The cycle is begun before the database is opened, so that the tables are loaded together and
  // not one by one on first use.
  ASSERT_TRUE(cycle->BeginCycle(DispatchTables()).ok());
  ASSERT_TRUE(cycle->Open().ok());
  for (DispatchDb* db : {db_.get(), cycle.get()}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(db == cycle.get() ? "cycle: " : "opened: ") + c.table + " " + c.index + " " +
                   DbValueText(c.key, ""));
      auto table = db->OpenTable(c.table, c.index);
      ASSERT_TRUE(table.ok()) << table.status().message();
      auto found = table.value()->Seek(c.key);
      ASSERT_TRUE(found.ok()) << found.status().message();
      // A key without a match is a successful seek that returns false; an error status would mean
      // that the look-up itself failed.
      EXPECT_EQ(c.want != nullptr, found.value());
      if (c.want) {
        EXPECT_EQ(c.want, table.value()->Text(c.field).value());
      }
      table.value()->Close();
    }
  }
}

// The seeks share one open table, so each must replace the outcome of the one before: status 1 is
// found, 3 is not and leaves no current row, and 6.0 then finds a row again.
TEST_F(KeyedLookups, OneTableServesManySeeks) {
  auto status = db_->OpenTable("Status", "StatusID");
  ASSERT_TRUE(status.ok());
  auto& t = *status.value();
  EXPECT_TRUE(t.Seek(std::int64_t{1}).value());
  EXPECT_EQ("AVL", t.Text("StatusCode").value());
  EXPECT_FALSE(t.Seek(std::int64_t{3}).value());
  EXPECT_FALSE(t.Value("StatusCode").ok()) << "no row after a failed seek";
  EXPECT_TRUE(t.Seek(6.0).value());
  EXPECT_EQ("OOS", t.Text("StatusCode").value());
  // A row is current here, so the error can only come from the unknown field name.
  EXPECT_EQ(ErrorCode::kNotFound, t.Value("Nope").status().code());
  db_->Close();
  // The table object outlives the database it came from; a seek must then report an error and not
  // a plain "no match".
  EXPECT_FALSE(t.Seek(std::int64_t{1}).ok()) << "the database is closed";
}

// The message must carry the name that was asked for, so that a failure can be traced to its table
// or index.
TEST_F(KeyedLookups, MissingTableOrIndexIsNamed) {
  auto no_table = db_->OpenTable("Nowhere", "PrimaryKey");
  EXPECT_EQ(ErrorCode::kNotFound, no_table.status().code());
  EXPECT_NE(std::string::npos, no_table.status().message().find("Nowhere"));
  auto no_index = db_->OpenTable("Status", "Bogus");
  EXPECT_EQ(ErrorCode::kNotFound, no_index.status().code());
  EXPECT_NE(std::string::npos, no_index.status().message().find("Bogus"));
}

// The table is found as "idl" in spite of its case, while field names come back in the spelling of
// the definition, such as dbDate.
TEST_F(KeyedLookups, FieldNamesInDefinitionOrderAndCase) {
  auto names = db_->FieldNames("idl");
  ASSERT_TRUE(names.ok()) << names.status().message();
  // The extra parentheses keep the macro from splitting its arguments at the commas inside the
  // braces.
  EXPECT_EQ((std::vector<std::string>{"IDLID", "IDLCode", "Describe", "Comment", "Lat", "Lon", "EarthUse"}),
            names.value());
  auto dbtime = db_->FieldNames("DBTime");
  ASSERT_TRUE(dbtime.ok());
  EXPECT_EQ((std::vector<std::string>{"dbDate", "ComputerName", "Delay"}), dbtime.value());
}

}  // namespace
}  // namespace vantrel::jet
