/*
 * Builds a dispatch database for a test from tables held in memory. A test fills the rows of a
 * DispatchFixture with the value helpers, may name tables in omit, and then calls Open. Open
 * gathers the remaining tables, writes them to a file and hands back a DispatchDb opened on that
 * file. Rows must be added before Open, since later changes to the fixture do not reach a file
 * already written.
 */
#pragma once
// Test support: a small dispatch database written as a real .mdb file and opened through
// the real database layer.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/dispatch_db.h"
#include "jet4/jet4_writer.h"
#include "platform/jet/jet_dispatch_db.h"

namespace vantrel::site::testing {

using jet4::ColumnType;

inline jet4::Value Text(const char* text) { return std::string(text); }
inline jet4::Value Long(std::int64_t n) { return n; }
// Seconds are fixed at 0, so a test that needs them has to build its DateTime itself.
inline jet4::Value When(int y, int mo, int d, int h, int mi) {
  return DateTime{y, mo, d, h, mi, 0};
}
inline const jet4::Value kNull = jet4::Null{};

// The incident tables with no rows; tests add the rows they need.
struct DispatchFixture {
  jet4::Table incident{"Incident",
                       {{"IncidentID", ColumnType::kLong},
                        {"IncidentDate", ColumnType::kDateTime},
                        {"AgencyCode", ColumnType::kText, 10},
                        {"IncidentNum", ColumnType::kText, 20},
                        {"IncidentName", ColumnType::kText, 100},
                        {"IncidentTypeID", ColumnType::kLong},
                        {"IncidentStatusID", ColumnType::kLong},
                        {"Location", ColumnType::kText, 200},
                        {"ActualLocation", ColumnType::kText, 200},
                        {"WebComment", ColumnType::kMemo},
                        {"NoVellComm", ColumnType::kBoolean}},
                       {}};
  jet4::Table type{"IncidentType",
                   {{"IncidentTypeID", ColumnType::kLong}, {"Describe", ColumnType::kText, 50}},
                   {}};
  jet4::Table job_code{"IncidentJobCode",
                       {{"IncidentID", ColumnType::kLong},
                        {"Sequence", ColumnType::kInteger},
                        {"Describe", ColumnType::kText, 50}},
                       {}};
  jet4::Table ic{"IncidentIC",
                 {{"IncidentID", ColumnType::kLong},
                  {"ICName", ColumnType::kText, 50},
                  {"ICEffective", ColumnType::kDateTime}},
                 {}};
  jet4::Table fire{"FireInfo",
                   {{"IncidentID", ColumnType::kLong},
                    {"FireNum", ColumnType::kText, 20},
                    {"Acres", ColumnType::kDouble},
                    {"IAcres", ColumnType::kDouble},
                    {"IFuels", ColumnType::kText, 50}},
                   {}};
  jet4::Table resource{
      "Resource", {{"ResourceCode", ColumnType::kText, 20}, {"IncidentID", ColumnType::kLong}}, {}};
  // Tables left out of the file, to make a query fail.
  std::vector<std::string> omit;

  // Writes the file to |path| and opens it; fails the test when either step fails.
  std::unique_ptr<DispatchDb> Open(const std::filesystem::path& path) const {
    jet4::Database db;
    // Goes through pointers to the members, so a table is copied only when it is kept. A table
    // added to the fixture must be listed here too, or it never reaches the file.
    for (const jet4::Table* t : {&incident, &type, &job_code, &ic, &fire, &resource}) {
      bool skip = false;
      // The match is on the exact table name: omit = {"FireInfo"} leaves five of the six tables,
      // while a name that fits none of them changes nothing and raises no error.
      for (const auto& name : omit) skip = skip || name == t->name;
      if (!skip) db.tables.push_back(*t);
    }
    Status written = jet4::WriteDatabase(db, path);
    // EXPECT rather than ASSERT, because an ASSERT can only be used in a function that returns
    // void. After a failed write the code therefore still tries to open the file.
    EXPECT_TRUE(written.ok()) << written.message();
    auto dispatch = MakeJetDispatchDb(DispatchDbOptions{path.string(), "", ""});
    Status opened = dispatch->Open();
    EXPECT_TRUE(opened.ok()) << opened.message();
    // The caller owns the database and gets the object even when opening failed; the test is then
    // already marked as failed.
    return dispatch;
  }
};

}  // namespace vantrel::site::testing
