// The statements the program runs, as it runs them, against the small dispatch fixture
// (seen on 7 March 2026). Each case lists the expected rows as "|"-joined texts of the
// named fields.

#include <gtest/gtest.h>

#include <algorithm>

#include "support/small_dispatch_db.h"

namespace vantrel::jet {
namespace {

using test_support::SmallDispatchDb;
using test_support::OpenDb;
using test_support::TempDir;
using test_support::WriteFixture;

std::vector<std::string> Rows(DispatchDb& db, const std::string& sql, const std::vector<std::string>& fields,
                              const std::vector<DbValue>& params = {}) {
  std::vector<std::string> out;
  auto result = db.Query(sql, params);
  EXPECT_TRUE(result.ok()) << result.status().message();
  if (!result.ok()) return {"<error>"};
  auto& s = *result.value();
  for (; !s.EndOfFile(); s.MoveNext()) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      auto text = s.Text(fields[i]);
      EXPECT_TRUE(text.ok()) << text.status().message();
      line += (i ? "|" : "") + (text.ok() ? text.value() : "<error>");
    }
    out.push_back(line);
  }
  s.Close();
  return out;
}

class DispatchStatements : public ::testing::Test {
 protected:
  void SetUp() override { db_ = OpenDb(WriteFixture(dir_, SmallDispatchDb())); }
  TempDir dir_;
  std::unique_ptr<DispatchDb> db_;
};

const std::string kIncidentList =
    "SELECT IncidentID, IncidentDate, AgencyCode, IncidentNum, IncidentName, IncidentType.Describe, "
    " Location, WebComment, ActualLocation "
    " FROM Incident, IncidentType "
    " WHERE Incident.IncidentTypeID = IncidentType.IncidentTypeID AND (Not NoVellComm) ";
const std::string kTypePage =
    "SELECT IncidentID, IncidentDate, AgencyCode, IncidentNum, IncidentName, IncidentType.Describe, "
    " Location, ActualLocation, WebComment, MgtCodePrefix, MgtCodeNumber "
    " FROM Incident, IncidentType "
    " WHERE Incident.IncidentTypeID = IncidentType.IncidentTypeID AND Not NoVellCOMM "
    " AND IncidentDate > #02/03/2026# ";
const std::string kMonthPage =
    "SELECT Incident.IncidentID, IncidentDate, AgencyCode, IncidentNum, IncidentName, IncidentType.Describe, "
    " Location, ActualLocation, WebComment "
    " FROM Incident, IncidentType "
    " WHERE Incident.IncidentTypeID = IncidentType.IncidentTypeID  AND Not NoVellCOMM ";
const std::string kMapIncidents =
    "SELECT IncidentID, IncidentDate, AgencyCode, IncidentNum, IncidentName, IncidentType.Describe, "
    " Location, WebComment, Lat, Lon, ActualLat, ActualLon "
    " FROM Incident, IncidentType "
    " WHERE Incident.IncidentTypeID = IncidentType.IncidentTypeID AND (Not NoVellComm) "
    " AND (Incident.IncidentTypeID <> 9) ";
const std::string kLocalResources =
    "SELECT Resource.*, IDL.Lat as IDLLat, IDL.Lon as IDLLon, IDLCode, IDL.Describe as IDLDescribe, "
    "CDPGroup.Describe AS CDPDescribe, StatusCode "
    " FROM Resource, CDPGroup, IDL, Status "
    " WHERE Resource.CDPGroupID = CDPGroup.CDPGroupID AND OnMap "
    " AND Resource.IDLID = IDL.IDLID "
    " AND Resource.StatusID = Status.StatusID "
    " AND Status.StatusID <> 6 "
    " AND Status.StatusID <> 20 "
    " AND Status.StatusID <> 25 ";

struct Case {
  const char* name;
  std::string sql;
  std::vector<std::string> fields;
  std::vector<std::string> want;
  bool any_order = false;
};

TEST_F(DispatchStatements, ReturnExactlyTheExpectedRows) {
  const std::vector<std::string> list = {"IncidentID", "IncidentDate", "AgencyCode", "IncidentName", "Describe",
                                         "Location", "WebComment", "ActualLocation"};
  const std::vector<std::string> id = {"IncidentID"};
  const std::vector<Case> cases = {
      {"recent: after the cut-off midnight, no type 9, no hidden or negative status",
       kIncidentList + " AND IncidentDate > #03/03/2026#  AND IncidentStatusID > -1  AND Incident.IncidentTypeID <> 9 "
                       " ORDER BY IncidentDate DESC ",
       list,
       {"3|3/3/2026 12:01:00 AM|kvx|One past|Rescue|River Rd|Hiker|Mile 4"}},
      {"recent with law enforcement shown",
       kIncidentList + " AND IncidentDate > #03/03/2026#  AND IncidentStatusID > -1  ORDER BY IncidentDate DESC ",
       id,
       {"4", "3"}},
      {"open incidents",
       kIncidentList + " AND IncidentStatusID = 1  AND IncidentStatusID > -1  AND Incident.IncidentTypeID <> 9 "
                       " ORDER BY IncidentDate DESC ",
       id,
       {"7"}},
      {"open incidents with law enforcement",
       kIncidentList + " AND IncidentStatusID = 1  AND IncidentStatusID > -1  ORDER BY IncidentDate DESC ",
       id,
       {"4", "7"}},
      {"type page 1",
       kTypePage + " AND Incident.IncidentTypeID = 1 AND IncidentStatusID > -1  AND Incident.IncidentTypeID <> 9 "
                   " ORDER BY IncidentDate DESC ",
       {"IncidentID", "IncidentDate", "MgtCodePrefix"},
       {"1|3/3/2026|", "2|3/2/2026 11:59:00 PM|", "9|3/1/2026|", "10|2/28/2026 11:59:00 PM|"}},
      {"type page 9 without law enforcement is empty",
       kTypePage + " AND Incident.IncidentTypeID = 9 AND IncidentStatusID > -1  AND Incident.IncidentTypeID <> 9 "
                   " ORDER BY IncidentDate DESC ",
       id,
       {}},
      {"type page 9 with law enforcement",
       kTypePage + " AND Incident.IncidentTypeID = 9 AND IncidentStatusID > -1  ORDER BY IncidentDate DESC ",
       {"IncidentID", "Describe"},
       {"4|Law Enforcement"}},
      {"month page: from 00:01 on the first to the next month's midnight",
       kMonthPage + " AND IncidentDate >= #2/1/2026 00:01#  AND IncidentDate < #3/1/2026#  AND "
                    "Incident.IncidentTypeID <> 9  AND IncidentStatusID > -1  ORDER BY IncidentDate DESC ",
       {"IncidentID", "IncidentDate"},
       {"10|2/28/2026 11:59:00 PM", "7|2/1/2026 12:01:00 AM"}},
      {"month page of March",
       kMonthPage + " AND IncidentDate >= #3/1/2026 00:01#  AND IncidentDate < #4/1/2026#  AND "
                    "Incident.IncidentTypeID <> 9  AND IncidentStatusID > -1  ORDER BY IncidentDate DESC ",
       id,
       {"3", "1", "2"}},
      {"calendar year counts",
       "SELECT IncidentType.Describe, Count(*) AS Ct FROM Incident, IncidentType "
       " WHERE Incident.IncidentTypeID = IncidentType.IncidentTypeID  AND IncidentYear = 2026"
       " AND IncidentStatusID > -1  AND Not NoVellCOMM  GROUP BY IncidentType.Describe "
       " ORDER BY IncidentType.Describe ",
       {"Describe", "Ct"},
       {"Law Enforcement|1", "Medical|5", "Rescue|1", "Wildland Fire|1"}},
      {"map with VTMap off selects nothing",
       kMapIncidents + " AND FALSE  AND IncidentStatusID = 1  AND IncidentStatusID > -1  ORDER BY IncidentDate DESC ",
       id,
       {}},
      {"map of open incidents",
       kMapIncidents + " AND IncidentStatusID = 1  AND IncidentStatusID > -1  ORDER BY IncidentDate DESC ",
       {"IncidentID", "Lat", "Lon", "ActualLat", "ActualLon"},
       {"7|45 30|120 15|46.1|121.2"}},
      {"map of the last four days",
       kMapIncidents + " AND IncidentDate > #03/03/2026#  AND IncidentStatusID > -1  ORDER BY IncidentDate DESC ",
       id,
       {"3"}},
      {"map of all incidents",
       kMapIncidents + " AND IncidentStatusID > -1  ORDER BY IncidentDate DESC ",
       id,
       {"3", "1", "2", "9", "10", "7", "8"}},
      {"stations", "SELECT * FROM IDL WHERE EarthUse ORDER BY IDLCode", {"IDLCode", "Lat", "Comment"}, {"ST10|45.5|Main"}},
      {"lightning from midnight of the start day",
       "SELECT * FROM Lightning WHERE LightningDate >= #03/04/2026#",
       {"LightningDate", "Polarity", "Lat"},
       {"3/4/2026|+|45.1", "3/6/2026 6:30:00 PM|-|45.3"}},
      {"local map resources",
       kLocalResources,
       {"ResourceCode", "Describe", "Lat", "IDLLat", "IDLLon", "IDLCode", "IDLDescribe", "CDPDescribe", "StatusCode"},
       {"E10|Engine 10|45.25|45.5|120.5|ST10|Station 10|Engines|AVL", "E21|Engine 21|0|46.0|121.0|ST20|Station 20|Engines|ENR",
        "OLD1|Retired||45.5|120.5|ST10|Station 10|Engines|AVL", "X1|Unpublished||45.5|120.5|ST10|Station 10|Engines|AVL"},
       true},
      {"resource status by station",
       "SELECT * FROM Resource WHERE Vantrel AND NOT Purged ORDER BY  IDLID,  ResourceCode ",
       {"ResourceCode", "IDLID"},
       {"E10|10", "E11|10", "C5|20", "E21|20"}},
      {"resource status by code",
       "SELECT * FROM Resource WHERE Vantrel AND NOT Purged ORDER BY  ResourceCode ",
       {"ResourceCode"},
       {"C5", "E10", "E11", "E21"}},
      {"display setting", "SELECT ParamVal FROM Param WHERE ParamCode = 'VTSort' ", {"ParamVal"}, {"1"}},
      {"display setting, code in other case", "SELECT ParamVal FROM Param WHERE ParamCode = 'vtsort' ", {"ParamVal"}, {"1"}},
      {"configured columns", "SELECT Describe FROM VTFields WHERE Sequence > -1 ORDER BY Sequence", {"Describe"},
       {"Date/Time", "Inc #", "IC"}},
      {"version stamp", "SELECT VersionStamp FROM Version WHERE VersionID = 2", {"VersionStamp"}, {"2026-03-07 10:00"}},
      {"missing version stamp", "SELECT VersionStamp FROM Version WHERE VersionID = 4", {"VersionStamp"}, {}},
      {"incident types in ID order", "SELECT * FROM IncidentType ORDER BY IncidentTypeID", {"Describe"},
       {"Medical", "Wildland Fire", "Rescue", "Law Enforcement"}},
      {"incident types in stored order", "SELECT IncidentTypeID, Describe FROM IncidentType", {"IncidentTypeID"},
       {"2", "1", "9", "3"}},
      {"job codes", "SELECT * FROM IncidentJobCode WHERE IncidentID = 7 ORDER BY Sequence", {"Describe"},
       {"First", "Second"}},
      {"acres", "SELECT Acres, IAcres FROM FireInfo WHERE IncidentID = 7", {"Acres", "IAcres"}, {"12.35|3"}},
      {"fuels", "SELECT IFuels FROM FireInfo WHERE IncidentID = 7", {"IFuels"}, {"Grass"}},
      {"fire number", "SELECT FireNum, Acres FROM FireInfo WHERE IncidentID = 7", {"FireNum", "Acres"}, {"F-12|12.35"}},
      {"no fire info", "SELECT IFuels FROM FireInfo WHERE IncidentID = 3", {"IFuels"}, {}},
      {"assigned resources", "SELECT ResourceCode FROM Resource WHERE IncidentID = 7 ORDER BY ResourceCode",
       {"ResourceCode"}, {"E21"}},
      {"incident commanders", "SELECT ICName, ICEffective FROM IncidentIC WHERE IncidentID = 7",
       {"ICName", "ICEffective"}, {"Smith|2/1/2026 6:30:00 AM", "Jones|2/2/2026"}},
      {"incident of a resource", "SELECT * FROM Incident WHERE IncidentID = 7", {"AgencyCode", "IncidentYear", "IncidentNum"},
       {"KVX|2026|0007"}},
      {"access log", "SELECT * FROM DBTime", {"dbDate", "ComputerName", "Delay"},
       {"3/7/2026 2:05:09 PM|DISPATCH1|120", "3/7/2026||"}},
      {"text compares ignoring case", "SELECT IncidentID FROM Incident WHERE AgencyCode = 'KVX' AND IncidentID = 3",
       id, {"3"}},
      {"a # inside a text literal is text",
       "SELECT IncidentID FROM Incident WHERE IncidentName = '#03/03/2026#' OR IncidentID = 8", id, {"8"}},
      {"TRUE is -1", "SELECT ResourceCode FROM Resource WHERE Purged = TRUE", {"ResourceCode"}, {"OLD1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto got = Rows(*db_, c.sql, c.fields);
    auto want = c.want;
    if (c.any_order) {
      std::sort(got.begin(), got.end());
      std::sort(want.begin(), want.end());
    }
    EXPECT_EQ(want, got);
  }
}

TEST_F(DispatchStatements, ParameterLookupBindsTheCode) {
  EXPECT_EQ(std::vector<std::string>{"7|quoted"},
            Rows(*db_, "SELECT * FROM Param WHERE ParamCode = ?", {"ParamVal", "ParamText"}, {std::string("o'brien")}));
  EXPECT_EQ(std::vector<std::string>{},
            Rows(*db_, "SELECT * FROM Param WHERE ParamCode = ?", {"ParamVal"}, {std::string("x' OR 'a'='a")}));
}

TEST_F(DispatchStatements, ValuesKeepTheirTypesThroughAliases) {
  auto r = db_->Query(
      "SELECT IncidentDate, IncidentDate AS D, NoVellComm, IncidentID, Location FROM Incident WHERE IncidentID = 4");
  ASSERT_TRUE(r.ok()) << r.status().message();
  auto& s = *r.value();
  ASSERT_EQ(1, s.RecordCount());
  EXPECT_EQ(DbValue(DateTime{2026, 3, 6, 14, 5, 9}), s.Value("IncidentDate").value());
  EXPECT_EQ(DbValue(DateTime{2026, 3, 6, 14, 5, 9}), s.Value("d").value());
  EXPECT_EQ(DbValue(DbBool{false}), s.Value("NoVellComm").value());
  EXPECT_EQ(DbValue(std::int64_t{4}), s.ValueAt(3).value());
  EXPECT_EQ(DbValue(std::string("Hwy 2")), s.Value("LOCATION").value());

  auto acres = db_->Query("SELECT Acres FROM FireInfo");
  ASSERT_TRUE(acres.ok());
  EXPECT_EQ(DbValue(12.35), acres.value()->Value("Acres").value());
}

TEST_F(DispatchStatements, ResultsStayAsReadWhileOthersRun) {
  auto first = db_->Query("SELECT IncidentID FROM Incident WHERE IncidentID < 3 ORDER BY IncidentID");
  ASSERT_TRUE(first.ok());
  auto second = db_->Query("SELECT Describe FROM IncidentType ORDER BY Describe");
  ASSERT_TRUE(second.ok());
  auto& s = *first.value();
  EXPECT_EQ(2, s.RecordCount());
  EXPECT_EQ("1", s.Text("IncidentID").value());
  s.MoveNext();
  EXPECT_EQ("2", s.Text("IncidentID").value());
  s.MoveNext();
  EXPECT_TRUE(s.EndOfFile());
  EXPECT_EQ(ErrorCode::kInvalidInput, s.Value("IncidentID").status().code());
  s.MoveNext();
  EXPECT_TRUE(s.EndOfFile());
}

}  // namespace
}  // namespace vantrel::jet
