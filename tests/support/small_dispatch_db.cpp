/*
 * Builds a small dispatch database in memory, writes it as a Jet file and opens that file through
 * the reader under test. Table shapes come from the shared schema declaration and the rows are
 * literals chosen for their edge cases. A test usually passes the result of SmallDispatchDb to
 * WriteFixture and the returned path to OpenDb, and may change tables or rows in between. A failed
 * write or open is recorded as a test failure, but the helper still returns. AccessSamplesDir
 * stands apart and only locates a folder.
 */
#include "support/small_dispatch_db.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "dispatch_schema/dispatch_schema.h"
#include "platform/jet/jet_dispatch_db.h"

namespace vantrel::test_support {
namespace {

using jet_writer::ColumnType;
using jet_writer::Null;
using jet_writer::Value;
using V = std::vector<Value>;

// The table |name| of the one declaration with |columns| and |rows|.
jet_writer::Table Of(std::string_view name, std::initializer_list<std::string_view> columns,
                     std::vector<V> rows) {
  // Cells are positional: a row's values must stand in the order of |columns|, and nothing here
  // compares the two lengths. Adding a column to a table below means adding a cell to every one of
  // its rows.
  jet_writer::Table table = dispatch_schema::EmptyTable(name, columns);
  table.rows = std::move(rows);
  return table;
}
Value I(std::int64_t n) { return n; }
Value S(std::string s) { return s; }
// Time parts left out are zero, so D(2026, 3, 3) is exactly midnight; the rows on a cut-off rely
// on this.
Value D(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return DateTime{y, mo, d, h, mi, s}; }

}  // namespace

jet_writer::Database SmallDispatchDb() {
  using T = ColumnType;
  jet_writer::Database db;
  db.created = DateTime{2026, 1, 15, 9, 30, 0};

  // ParamVal is text here, unlike the dispatch product's number: the lookups read it as text
  // and take its leading number, and only a text column holds a value such as "12abc".
  db.tables.push_back(Of("Param", {"ParamCode", "ParamVal", "ParamText"},
                       {V{S("VTSort"), S("1"), Null{}},
                        V{S("Half"), S("2.5"), Null{}},
                        V{S("OddHalf"), S("3.5"), Null{}},
                        V{S("Mixed"), S("12abc"), S("twelve")},
                        V{S("NoValue"), Null{}, Null{}},
                        V{S("O'Brien"), S("7"), S("quoted")},
                        V{S("CenterID"), Null{}, S("KVX")},
                        V{S("VTMap"), S("0"), Null{}}}));
  // Has to come straight after Param's push, since back() is the last table added; index 1 is
  // ParamVal's place in the column list above.
  db.tables.back().columns[1] = {"ParamVal", T::kText, 255};
  db.tables.push_back(Of("Version", {"VersionID", "VersionStamp"},
                       {V{I(2), S("2026-03-07 10:00")}, V{I(3), S("stamp3")}}));
  // Stored in neither id order (2, 1, 9, 3) nor order of Describe, so rows returned as stored
  // cannot pass for sorted ones.
  db.tables.push_back(Of("IncidentType", {"IncidentTypeID", "Describe"},
                       {V{I(2), S("Wildland Fire")}, V{I(1), S("Medical")}, V{I(9), S("Law Enforcement")},
                        V{I(3), S("Rescue")}}));
  // IncidentDate   id  notes
  // 03-03 00:00     1  the recent cut-off itself: out
  // 03-02 23:59     2  out
  // 03-03 00:01     3  in
  // 03-06 14:05:09  4  type 9, open
  // 03-05 10:00     5  NoVellComm: never listed
  // 03-04 08:00     6  status -1: never listed
  // 02-01 00:01     7  open fire; first minute of February's page
  // 02-01 00:00     8  before February's lower bound
  // 03-01 00:00     9  February's upper bound: out of February (and of March's 00:01 bound)
  // 02-28 23:59    10  last minute of February
  db.tables.push_back(Of(
      "Incident",
       {"IncidentID", "IncidentDate", "IncidentYear", "AgencyCode", "IncidentNum", "IncidentName",
        "IncidentTypeID", "IncidentStatusID", "Location", "ActualLocation", "WebComment", "NoVellComm",
        "MgtCodePrefix", "MgtCodeNumber", "Lat", "Lon", "ActualLat", "ActualLon"},
       {V{I(1), D(2026, 3, 3), I(2026), S("KVX"), S("0001"), S("Cutoff midnight"), I(1), I(2), S("Main St"), Null{},
          Null{}, false, Null{}, Null{}, S("45 30"), S("120 15"), Null{}, Null{}},
        V{I(2), D(2026, 3, 2, 23, 59), I(2026), S("KVX"), S("0002"), S("Day before"), I(1), I(2), S("Elm St"), Null{},
          Null{}, false, Null{}, Null{}, Null{}, Null{}, Null{}, Null{}},
        V{I(3), D(2026, 3, 3, 0, 1), I(2026), S("kvx"), S("0003"), S("One past"), I(3), I(2), S("River Rd"),
          S("Mile 4"), S("Hiker"), false, Null{}, Null{}, Null{}, Null{}, Null{}, Null{}},
        V{I(4), D(2026, 3, 6, 14, 5, 9), I(2026), S("KVX"), S("0004"), S("Traffic stop"), I(9), I(1), S("Hwy 2"),
          Null{}, Null{}, false, Null{}, Null{}, Null{}, Null{}, Null{}, Null{}},
        V{I(5), D(2026, 3, 5, 10), I(2026), S("KVX"), S("0005"), S("Hidden"), I(1), I(2), S("Oak St"), Null{},
          Null{}, true, Null{}, Null{}, Null{}, Null{}, Null{}, Null{}},
        V{I(6), D(2026, 3, 4, 8), I(2026), S("KVX"), S("0006"), S("Cancelled"), I(1), I(-1), S("Pine St"),
          Null{}, Null{}, false, Null{}, Null{}, Null{}, Null{}, Null{}, Null{}},
        V{I(7), D(2026, 2, 1, 0, 1), I(2026), S("KVX"), S("0007"), S("Ridge fire"), I(2), I(1), S("Ridge"),
          Null{}, S("Crews on scene"), false, S("P"), S("N"), S("45 30"), S("120 15"), S("46.1"), S("121.2")},
        V{I(8), D(2026, 2, 1), I(2026), S("KVX"), S("0008"), S("Feb midnight"), I(1), I(2), S("A St"), Null{},
          Null{}, false, Null{}, Null{}, Null{}, Null{}, Null{}, Null{}},
        V{I(9), D(2026, 3, 1), I(2026), S("KVX"), S("0009"), S("Mar midnight"), I(1), I(2), S("B St"), Null{},
          Null{}, false, Null{}, Null{}, Null{}, Null{}, Null{}, Null{}},
        V{I(10), D(2026, 2, 28, 23, 59), I(2026), S("KVX"), S("0010"), S("Feb last"), I(1), I(2), S("C St"),
          Null{}, Null{}, false, Null{}, Null{}, Null{}, Null{}, Null{}, Null{}}}));
  // Incident 7 has Sequence 2 stored before 1, so file order and sequence order differ. Incident 3
  // has a single row and the other incidents none.
  db.tables.push_back(Of("IncidentJobCode", {"IncidentID", "Sequence", "Describe"},
                       {V{I(7), I(2), S("Second")}, V{I(7), I(1), S("First")}, V{I(3), I(1), S("Only")}}));
  // Two rows for incident 7, effective 02-01 06:30 and 02-02 00:00, make a lookup choose between
  // them by date.
  db.tables.push_back(Of("IncidentIC", {"IncidentID", "ICName", "ICEffective"},
                       {V{I(7), S("Smith"), D(2026, 2, 1, 6, 30)}, V{I(7), S("Jones"), D(2026, 2, 2)}}));
  // Only incident 7, the one of type 2, has a fire row. 12.35 has no exact binary form, which
  // makes it an edge case when rounded to one decimal.
  db.tables.push_back(Of("FireInfo", {"IncidentID", "FireNum", "Acres", "IAcres", "IFuels"},
                       {V{I(7), S("F-12"), 12.35, 3.0, S("Grass")}}));
  // Status 25 exists with a null code, while 99, which resource E11 uses, has no row at all: two
  // different ways for a code to be missing.
  db.tables.push_back(Of("Status", {"StatusID", "StatusCode"},
                       {V{I(1), S("AVL")}, V{I(2), S("ENR")}, V{I(6), S("OOS")}, V{I(20), S("OFF")},
                        V{I(25), Null{}}}));
  db.tables.push_back(Of("IDL", {"IDLID", "IDLCode", "Describe", "Comment", "Lat", "Lon", "EarthUse"},
                       {V{I(10), S("ST10"), S("Station 10"), S("Main"), S("45.5"), S("120.5"), true},
                        V{I(20), S("ST20"), S("Station 20"), Null{}, S("46.0"), S("121.0"), false}}));
  // Id order (Engines, Crews) is the reverse of alphabetical order, so the two sorts can be told
  // apart.
  db.tables.push_back(Of("CDPGroup", {"CDPGroupID", "Describe"},
                       {V{I(1), S("Engines")}, V{I(2), S("Crews")}}));
  // E21 is on incident 7 and has coordinates of "0", which are not null; C5 has null ones.
  // IncidentID 0 matches no incident row. OLD1 is Purged but has Vantrel set, and X1 is the
  // opposite, so a filter that tests just one of the two flags lets one of them through.
  db.tables.push_back(Of(
      "Resource",
       {"ResourceCode", "Describe", "IncidentID", "IDLID", "StatusID", "CDPGroupID", "Vantrel",
        "Purged", "OnMap", "Lat", "Lon"},
       {V{S("E21"), S("Engine 21"), I(7), I(20), I(2), I(1), true, false, true, S("0"), S("0")},
        V{S("E10"), S("Engine 10"), I(0), I(10), I(1), I(1), true, false, true, S("45.25"), S("120.75")},
        V{S("C5"), S("Crew 5"), I(0), I(20), I(6), I(2), true, false, true, Null{}, Null{}},
        V{S("E11"), S("Engine 11"), I(0), I(10), I(99), I(1), true, false, false, Null{}, Null{}},
        V{S("OLD1"), S("Retired"), I(0), I(10), I(1), I(1), true, true, true, Null{}, Null{}},
        V{S("X1"), S("Unpublished"), I(0), I(10), I(1), I(1), false, false, true, Null{}, Null{}}}));
  // Not in time order. The first two strikes lie one second apart across midnight, 03-04 00:00:00
  // and 03-03 23:59:59, so a bound at that midnight separates them.
  db.tables.push_back(Of("Lightning", {"LightningDate", "Polarity", "Lat", "Lon"},
                       {V{D(2026, 3, 4), S("+"), S("45.1"), S("120.1")},
                        V{D(2026, 3, 3, 23, 59, 59), S("-"), S("45.2"), S("120.2")},
                        V{D(2026, 3, 6, 18, 30), S("-"), S("45.3"), S("120.3")}}));
  // By Sequence the order is Hidden (-1), Date/Time, Inc #, IC; leaving out negative values drops
  // Hidden alone.
  db.tables.push_back(Of("VTFields", {"Describe", "Sequence"},
                       {V{S("Inc #"), I(2)}, V{S("Date/Time"), I(1)}, V{S("Hidden"), I(-1)}, V{S("IC"), I(3)}}));
  // The second row is midnight of the same day with null name and delay, so readers meet both a
  // full row and a nearly empty one.
  db.tables.push_back(Of("DBTime", {"dbDate", "ComputerName", "Delay"},
                       {V{D(2026, 3, 7, 14, 5, 9), S("DISPATCH1"), I(120)}, V{D(2026, 3, 7), Null{}, Null{}}}));
  return db;
}

std::filesystem::path WriteFixture(const TempDir& dir, const jet_writer::Database& db, const std::string& name) {
  const auto path = dir.path() / name;
  // EXPECT_TRUE does not end the test, so after a failed write the caller still gets the path, and
  // opening it may then report a second failure.
  const Status status = jet_writer::WriteDatabase(db, path);
  EXPECT_TRUE(status.ok()) << status.message();
  return path;
}

std::unique_ptr<DispatchDb> OpenDb(const std::filesystem::path& path, const std::string& password) {
  auto db = MakeJetDispatchDb(DispatchDbOptions{path.string(), password, ""});
  const Status status = db->Open();
  // The object is returned even when the open failed; a test that cannot go on without it has to
  // check for itself.
  EXPECT_TRUE(status.ok()) << status.message();
  return db;
}

std::filesystem::path AccessSamplesDir() {
  std::filesystem::path shared;
  // A variable that is set but empty counts as unset, and the folder beside the source tree is
  // used instead.
  if (const char* env = std::getenv("VANTREL_SHARED_DIR"); env && *env)
    shared = env;
  else
    shared = std::filesystem::path(VANTREL_SOURCE_DIR) / ".." / "shared";
  auto dir = shared / "access-samples";
  std::error_code ec;
  // The error_code overload turns a missing or unreadable folder into false instead of an
  // exception, so callers can test for an empty path.
  if (!std::filesystem::is_directory(dir, ec)) return {};
  return dir;
}

}  // namespace vantrel::test_support
