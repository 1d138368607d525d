/*
 * Keeps the rows of a small dispatch database in memory as writer tables and turns them into an
 * opened database on request. A test adds rows through the helpers or straight to a table's row
 * list, may name tables to leave out, and then asks for the file to be written and opened. Rows
 * added after that reach only a later write, because the tables are copied at the moment of
 * writing. Values in a row are matched to columns by position alone, so a column list and the code
 * that fills it must change together.
 */
#pragma once
// Test support for the page builders: a dispatch database with every table the pages read,
// written as a real .mdb file and opened through the real database layer. Tests fill the
// rows they need; tables named in |omit| are left out of the file.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/dispatch_db.h"
#include "jet4/jet4_writer.h"
#include "platform/jet/jet_dispatch_db.h"

namespace vantrel::site::testing {

// One incident row; the fields a test does not name take these defaults.
struct IncidentFields {
  int id = 0;
  DateTime date;
  const char* name = "Incident";
  // The recent and open statements join on the type, so an incident shows there only when a type
  // row with this number was added too.
  int type = 1;
  // Status 1 is what the open page selects, so an incident is open unless the test says otherwise.
  int status = 1;
  const char* location = "";
  // Null by default, unlike the location above, which is written as an empty text when not named.
  jet4::Value actual = jet4::Null{};
  jet4::Value comment = jet4::Null{};
  // True keeps the incident off the recent and open pages whatever its date or status.
  bool no_vell = false;
};

struct PagesDb {
  jet4::Table param{"Param",
                    {{"ParamCode", jet4::ColumnType::kText, 50},
                     {"ParamVal", jet4::ColumnType::kDouble},
                     {"ParamText", jet4::ColumnType::kText, 255}},
                    {}};
  // Fourteen columns, and the Incident helper pushes fourteen values in this same order; a column
  // added here needs its value at the same place there.
  jet4::Table incident{"Incident",
                       {{"IncidentID", jet4::ColumnType::kLong},
                        {"IncidentDate", jet4::ColumnType::kDateTime},
                        {"IncidentYear", jet4::ColumnType::kInteger},
                        {"AgencyCode", jet4::ColumnType::kText, 10},
                        {"IncidentNum", jet4::ColumnType::kText, 20},
                        {"IncidentName", jet4::ColumnType::kText, 100},
                        {"IncidentTypeID", jet4::ColumnType::kLong},
                        {"IncidentStatusID", jet4::ColumnType::kLong},
                        {"Location", jet4::ColumnType::kText, 200},
                        {"ActualLocation", jet4::ColumnType::kText, 200},
                        {"WebComment", jet4::ColumnType::kMemo},
                        {"NoVellComm", jet4::ColumnType::kBoolean},
                        {"MgtCodePrefix", jet4::ColumnType::kText, 10},
                        {"MgtCodeNumber", jet4::ColumnType::kText, 20}},
                       {}};
  jet4::Table type{
      "IncidentType",
      {{"IncidentTypeID", jet4::ColumnType::kLong}, {"Describe", jet4::ColumnType::kText, 50}},
      {}};
  jet4::Table job_code{"IncidentJobCode",
                       {{"IncidentID", jet4::ColumnType::kLong},
                        {"Sequence", jet4::ColumnType::kInteger},
                        {"Describe", jet4::ColumnType::kText, 50}},
                       {}};
  jet4::Table fire{"FireInfo",
                   {{"IncidentID", jet4::ColumnType::kLong},
                    {"FireNum", jet4::ColumnType::kText, 20},
                    {"Acres", jet4::ColumnType::kDouble},
                    {"IAcres", jet4::ColumnType::kDouble},
                    {"IFuels", jet4::ColumnType::kText, 50}},
                   {}};
  jet4::Table resource{"Resource",
                       {{"ResourceCode", jet4::ColumnType::kText, 20},
                        {"Describe", jet4::ColumnType::kText, 50},
                        {"IncidentID", jet4::ColumnType::kLong},
                        {"IDLID", jet4::ColumnType::kLong},
                        {"StatusID", jet4::ColumnType::kLong},
                        {"Vantrel", jet4::ColumnType::kBoolean},
                        {"Purged", jet4::ColumnType::kBoolean}},
                       {}};
  jet4::Table status{
      "Status",
      {{"StatusID", jet4::ColumnType::kLong}, {"StatusCode", jet4::ColumnType::kText, 20}},
      {}};
  jet4::Table idl{"IDL",
                  {{"IDLID", jet4::ColumnType::kLong},
                   {"IDLCode", jet4::ColumnType::kText, 20},
                   {"Describe", jet4::ColumnType::kText, 100}},
                  {}};
  jet4::Table db_time{"DBTime",
                      {{"dbDate", jet4::ColumnType::kDateTime},
                       {"ComputerName", jet4::ColumnType::kText, 50},
                       {"Delay", jet4::ColumnType::kLong}},
                      {}};
  // Names as they stand in the database, such as "IncidentType", not the member names such as
  // type. The match is exact, and a name that fits no table has no effect.
  std::vector<std::string> omit;

  // Both value and text are always given; a test passes Null for the one its parameter does not
  // use.
  void Param(const char* code, jet4::Value val, jet4::Value text) {
    param.rows.push_back({std::string(code), std::move(val), std::move(text)});
  }
  void Type(int id, const char* describe) {
    type.rows.push_back({std::int64_t{id}, std::string(describe)});
  }
  // IncidentNum is "26-" + id, AgencyCode "KXA", IncidentYear the date's year.
  void Incident(const IncidentFields& s) {
    incident.rows.push_back({std::int64_t{s.id}, s.date, std::int64_t{s.date.year},
                             std::string("KXA"), "26-" + std::to_string(s.id), std::string(s.name),
                             std::int64_t{s.type}, std::int64_t{s.status}, std::string(s.location),
                             s.actual, s.comment, s.no_vell, std::string("MGT"),
                             std::string("999")});
  }

  // Builds a fresh copy on each call and leaves the members alone, so one fixture can be written
  // several times with rows added in between.
  jet4::Database Database() const {
    jet4::Database db;
    // A table added as a member must be listed here as well, or its rows never reach the file.
    for (const jet4::Table* t :
         {&param, &incident, &type, &job_code, &fire, &resource, &status, &idl, &db_time}) {
      bool skip = false;
      for (const auto& name : omit) skip = skip || name == t->name;
      if (!skip) db.tables.push_back(*t);
    }
    return db;
  }

  // Writes the file to |path| and opens it; fails the test when either step fails.
  std::unique_ptr<DispatchDb> Open(const std::filesystem::path& path) const {
    Status written = jet4::WriteDatabase(Database(), path);
    // EXPECT rather than ASSERT, because ASSERT can only return from a void function. After a
    // failure the code goes on, so the caller still gets the object back, perhaps not open.
    EXPECT_TRUE(written.ok()) << written.message();
    auto dispatch = MakeJetDispatchDb(DispatchDbOptions{path.string(), "", ""});
    Status opened = dispatch->Open();
    EXPECT_TRUE(opened.ok()) << opened.message();
    return dispatch;
  }
};

}  // namespace vantrel::site::testing
