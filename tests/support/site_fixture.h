#pragma once
// Test support for the site builders: a dispatch database with every table the builders
// read, written as a real .mdb file and opened through the real database layer. Each table
// has the columns the builders read, as the dispatch tables declare them; tests fill the
// rows they need, and tables named in |omit| are left out of the file.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dispatch_schema/dispatch_schema.h"
#include "jet_writer/jet_writer.h"
#include "platform/jet/jet_dispatch_db.h"
#include "seams/dispatch_db.h"
#include "support/fixture_cells.h"

namespace vantrel::test_support {

using jet_writer::ColumnType;

// One incident row; the fields a test does not name take these defaults.
struct IncidentFields {
  int id = 0;
  DateTime date;
  const char* num = nullptr;  // IncidentNum; "26-" + id when not given
  const char* name = "Incident";
  int type = 1;
  int status = 1;
  const char* location = "";
  jet_writer::Value actual = jet_writer::Null{};
  jet_writer::Value comment = jet_writer::Null{};
  bool no_vell = false;
};

struct DispatchFixture {
  jet_writer::Table param = dispatch_schema::EmptyTable("Param", {"ParamCode", "ParamVal", "ParamText"});
  jet_writer::Table incident = dispatch_schema::EmptyTable(
      "Incident", {"IncidentID", "IncidentDate", "IncidentYear", "AgencyCode", "IncidentNum",
                   "IncidentName", "IncidentTypeID", "IncidentStatusID", "Location", "ActualLocation",
                   "WebComment", "NoVellComm", "MgtCodePrefix", "MgtCodeNumber"});
  jet_writer::Table type = dispatch_schema::EmptyTable("IncidentType", {"IncidentTypeID", "Describe"});
  jet_writer::Table job_code =
      dispatch_schema::EmptyTable("IncidentJobCode", {"IncidentID", "Sequence", "Describe"});
  jet_writer::Table ic = dispatch_schema::EmptyTable("IncidentIC", {"IncidentID", "ICName", "ICEffective"});
  jet_writer::Table fire =
      dispatch_schema::EmptyTable("FireInfo", {"IncidentID", "FireNum", "Acres", "IAcres", "IFuels"});
  jet_writer::Table resource = dispatch_schema::EmptyTable(
      "Resource", {"ResourceCode", "Describe", "IncidentID", "IDLID", "StatusID", "Vantrel", "Purged"});
  jet_writer::Table status = dispatch_schema::EmptyTable("Status", {"StatusID", "StatusCode"});
  jet_writer::Table idl = dispatch_schema::EmptyTable("IDL", {"IDLID", "IDLCode", "Describe"});
  jet_writer::Table db_time = dispatch_schema::EmptyTable("DBTime", {"dbDate", "ComputerName", "Delay"});
  std::vector<std::string> omit;

  void Param(const char* code, jet_writer::Value val, jet_writer::Value text) {
    param.rows.push_back({std::string(code), std::move(val), std::move(text)});
  }
  void Type(int id, const char* describe) {
    type.rows.push_back({std::int64_t{id}, std::string(describe)});
  }
  // AgencyCode is "KXA", IncidentYear the date's year.
  void Incident(const IncidentFields& s) {
    incident.rows.push_back(
        {std::int64_t{s.id}, s.date, std::int64_t{s.date.year}, std::string("KXA"),
         s.num != nullptr ? std::string(s.num) : "26-" + std::to_string(s.id), std::string(s.name),
         std::int64_t{s.type}, std::int64_t{s.status}, std::string(s.location), s.actual, s.comment,
         s.no_vell, std::string("MGT"), std::string("999")});
  }
  void Resource(const char* code, const char* describe, jet_writer::Value incident_id, int idl_id,
                int status_id, bool vantrel = true, bool purged = false) {
    resource.rows.push_back({std::string(code), std::string(describe), std::move(incident_id),
                             std::int64_t{idl_id}, std::int64_t{status_id}, vantrel, purged});
  }

  jet_writer::Database Database() const {
    jet_writer::Database db;
    for (const jet_writer::Table* t :
         {&param, &incident, &type, &job_code, &ic, &fire, &resource, &status, &idl, &db_time}) {
      bool skip = false;
      for (const auto& name : omit) skip = skip || name == t->name;
      if (!skip) db.tables.push_back(*t);
    }
    return db;
  }

  // Writes the file to |path| and opens it; fails the test when either step fails.
  std::unique_ptr<DispatchDb> Open(const std::filesystem::path& path) const {
    Status written = jet_writer::WriteDatabase(Database(), path);
    EXPECT_TRUE(written.ok()) << written.message();
    auto dispatch = MakeJetDispatchDb(DispatchDbOptions{path.string(), "", ""});
    Status opened = dispatch->Open();
    EXPECT_TRUE(opened.ok()) << opened.message();
    return dispatch;
  }
};

}  // namespace vantrel::test_support
