// Builds the whole web site, slots 1 to 7 through Handle, from a small dispatch database
// into a folder, for the browser and HTML checks:
//
//   vantrel_site_fixture OUT_DIR
//
// Writes OUT_DIR/app/Korvex.mdb and OUT_DIR/app/KXback.gif, and the site into
// OUT_DIR/site/ with the prefix "KXE2E". The incident-type IDs have gaps (1, 2, 5, 9, 14),
// so every link of the types menu must name its own type's page. Today is 12 January 2026,
// so the month list crosses into the year before. Exits 0 when every slot was built.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "dispatch_schema/dispatch_schema.h"
#include "jet_writer/jet_writer.h"
#include "platform/files/real_file_system.h"
#include "platform/jet/jet_dispatch_db.h"
#include "seams/clock.h"
#include "seams/dispatch_db.h"
#include "seams/site_host.h"
#include "site/section_dispatcher.h"

namespace {

using dispatch_schema::EmptyTable;
using vantrel::DateTime;
using vantrel::Status;

// Serves the site code from fixed values: clock, computer name and version are constants, so they
// bring nothing of the machine or the day into the pages. It owns the state, which main fills
// before the first slot, but only borrows the database, which must outlive it.
class FixtureHost : public vantrel::SiteHost {
 public:
  FixtureHost(vantrel::DispatchDb& db, std::string app_dir)
      : db_(db), app_dir_(std::move(app_dir)), clock_(DateTime{2026, 1, 12, 8, 30, 0}) {}

  vantrel::SiteState& State() override { return state_; }
  vantrel::DispatchDb& Db() override { return db_; }
  vantrel::FileSystem& Files() override { return files_; }
  const vantrel::Clock& Now() const override { return clock_; }
  // Progress goes to standard output, while main reports errors on standard error.
  void ShowLab(const std::string& text) override { std::cout << text << "\n"; }
  // A console program has no window messages to serve.
  void DoEvents() override {}
  // The site stays in its folder: the browser reads it from there.
  Status SendFile(const std::string&) override { return Status::Ok(); }
  std::string AppDir() const override { return app_dir_; }
  std::string ComputerName() const override { return "E2E-PC"; }
  std::string VersionText() const override { return "1.0.0"; }
  std::string MapServiceAddress() const override { return "https://maps.example.test"; }
  std::string GeneralDatePattern() const override { return "m/d/yyyy h:nn:ss AM/PM"; }

 private:
  vantrel::DispatchDb& db_;
  std::string app_dir_;
  vantrel::FixedClock clock_;
  vantrel::SiteState state_;
  vantrel::files::RealFileSystem files_;
};

jet_writer::Value Long(std::int64_t n) { return n; }
// A char pointer also converts to bool, another kind of value used in these rows, so the text is
// made a std::string first. The pointer must not be null.
jet_writer::Value Text(const char* s) { return std::string(s); }

struct TypeRow {
  int id;
  const char* describe;
};
// Used for both the IncidentType table and the lists in the state, so the menu and the database
// agree. From the third entry on, position and ID differ (position 3 has ID 5), which exposes a
// link built from the position.
constexpr TypeRow kTypes[] = {{1, "Medical"},
                              {2, "Wildland Fire"},
                              {5, "Structure Fire"},
                              {9, "Law Enforcement"},
                              {14, "Hazmat & Spill"}};

// Builds the whole database in memory. The values of each row stand in the order in which its
// table's columns are named.
jet_writer::Database Fixture() {
  jet_writer::Database db;
  jet_writer::Table param = EmptyTable("Param", {"ParamCode", "ParamVal", "ParamText"});
  // The angle brackets in the unit name must be escaped wherever a page prints it.
  param.rows = {{Text("UnitName"), jet_writer::Null{}, Text("Ridge County <E2E> Fire")},
                {Text("AppVer"), jet_writer::Null{}, Text("6.2")},
                {Text("DBVER"), 412.0, jet_writer::Null{}}};
  db.tables.push_back(param);
  jet_writer::Table types = EmptyTable("IncidentType", {"IncidentTypeID", "Describe"});
  for (const TypeRow& t : kTypes) types.rows.push_back({Long(t.id), Text(t.describe)});
  db.tables.push_back(types);

  jet_writer::Table incident = EmptyTable(
      "Incident", {"IncidentID", "IncidentDate", "IncidentYear", "AgencyCode", "IncidentNum",
                   "IncidentName", "IncidentTypeID", "IncidentStatusID", "Location", "ActualLocation",
                   "WebComment", "NoVellComm", "MgtCodePrefix", "MgtCodeNumber"});
  // Every incident gets a null ActualLocation, so its Location is the one to show, and a comment
  // with markup characters. The year column follows the date, but the number always starts with
  // 26: incident 4 of 2025 has the number 26-4.
  auto add = [&](int id, DateTime when, const char* name, int type, int status, const char* where) {
    incident.rows.push_back({Long(id), when, Long(when.year), Text("KXE"),
                             std::string("26-") + std::to_string(id), Text(name), Long(type),
                             Long(status), Text(where), jet_writer::Null{}, Text("Comment & <note>"),
                             false, Text("M"), Text("1")});
  };
  add(1, {2026, 1, 11, 15, 20, 0}, "Chest pain", 1, 1, "12 Oak St");
  add(2, {2026, 1, 10, 9, 0, 0}, "Ridge Fire", 2, 1, "Hwy 12 mile 4");
  // Thirty seconds into the year, so it belongs to the January table and not to December.
  add(3, {2026, 1, 1, 0, 0, 30}, "New Year alarm", 5, 2, "Main & 3rd");
  // Control characters typed into the dispatch product (an escape sequence, DEL, C1) must
  // not reach a page: the DTD check fails on any of them.
  add(4, {2025, 12, 28, 22, 10, 0}, "Suspect \x1B[31mvehicle\x7F", 9, 2, "Elm St");
  // The literal is split before "exit" because a hex escape takes in every hex digit that follows,
  // and the e would become part of it. The two-byte sequences are C1 control characters in UTF-8.
  add(5, {2025, 12, 24, 13, 0, 0}, "Tanker\x01 spill\xC2\x85", 14, 2, "I-5 \xC2\x9B" "exit 9");
  // Too old for the type page, which goes back 32 days, but within the twelve months listed, which
  // reach back to February 2025.
  add(6, {2025, 7, 4, 21, 30, 0}, "Fireworks fire", 2, 2, "Lake Park");
  // This stores a copy, so a call of add after this line would not reach the database.
  db.tables.push_back(incident);

  // A table of the one declaration with the columns named, and its rows.
  auto table = [&](std::string_view name, std::initializer_list<std::string_view> columns,
                 std::vector<std::vector<jet_writer::Value>> rows) {
    jet_writer::Table table = EmptyTable(name, columns);
    table.rows = std::move(rows);
    db.tables.push_back(std::move(table));
  };
  // Only incident 2 has a job code and fire data; for the others these lookups find no row.
  table("IncidentJobCode", {"IncidentID", "Sequence", "Describe"}, {{Long(2), Long(1), Text("P4K2")}});
  // Present without rows, because a query on a table that does not exist is an error, while an
  // empty one just returns nothing.
  table("IncidentIC", {"IncidentID", "ICName", "ICEffective"}, {});
  table("FireInfo", {"IncidentID", "FireNum", "Acres", "IAcres", "IFuels"},
      {{Long(2), Text("F-12"), 12.345, 1.0, Text("Grass")}});
  // The IDs lead to the two tables below: Engine 12 has status OS and place ST20, Medic 3 has AVL
  // and ST10. Medic 3 carries incident ID 0, which no incident uses.
  table("Resource", {"ResourceCode", "Describe", "IncidentID", "IDLID", "StatusID", "Vantrel", "Purged"},
      {{Text("E12"), Text("Engine 12"), Long(2), Long(20), Long(7), true, false},
       {Text("M3"), Text("Medic 3"), Long(0), Long(10), Long(6), true, false}});
  table("Status", {"StatusID", "StatusCode"}, {{Long(6), Text("AVL")}, {Long(7), Text("OS")}});
  table("IDL", {"IDLID", "IDLCode", "Describe"},
      {{Long(10), Text("ST10"), Text("Station 10")}, {Long(20), Text("ST20"), Text("Station 20")}});
  // Ninety minutes before the host's clock of 8:30.
  table("DBTime", {"dbDate", "ComputerName", "Delay"},
      {{DateTime{2026, 1, 12, 7, 0, 0}, Text("WS1"), Long(85)}});
  return db;
}

// A 1x1 white GIF, the pages' background picture.
constexpr unsigned char kGif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01,
                                  0x00, 0x80, 0x00, 0x00, 0xff, 0xff, 0xff, 0x00, 0x00,
                                  0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01,
                                  0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b};

}  // namespace

// Lays out the folders, writes the picture and the database, fills the state by hand and then runs
// the slots. Returns 2 for a wrong call and 1 when the database or a slot reports an error.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: vantrel_site_fixture OUT_DIR\n";
    return 2;
  }
  const std::filesystem::path out(argv[1]);
  const auto app = out / "app";
  const auto site = out / "site";
  std::filesystem::create_directories(app);
  std::filesystem::create_directories(site);
  {
    // The surrounding block closes the stream, so the picture is completely written before a slot
    // runs. Binary mode keeps Windows from translating any byte.
    std::ofstream gif(app / "KXback.gif", std::ios::binary);
    gif.write(reinterpret_cast<const char*>(kGif), sizeof kGif);
  }
  const auto mdb = app / "Korvex.mdb";
  // The database goes through a real file, so the slots read it with the Jet reader and not from
  // memory.
  if (Status written = jet_writer::WriteDatabase(Fixture(), mdb); !written.ok()) {
    std::cerr << written.message() << "\n";
    return 1;
  }
  auto db = vantrel::MakeJetDispatchDb(vantrel::DispatchDbOptions{mdb.string(), "", ""});
  if (Status opened = db->Open(); !opened.ok()) {
    std::cerr << opened.message() << "\n";
    return 1;
  }

  FixtureHost host(*db, app.string());
  vantrel::SiteState& state = host.State();
  state.sWorkDir = site.string() + "/";
  state.sPrefix = "KXE2E";
  state.sWebNote = "Call 555-0100 & ask for dispatch";
  state.sFields = {"", "Date/Time", "Inc#/Fiscal", "Name", "Location"};
  state.iTypes = static_cast<std::int16_t>(std::size(kTypes));
  // Entry 0 is a filler, so the types stand at 1 to iTypes. Entry n of sTypes and entry n of
  // lTypeIDs describe the same type, so both lists must grow together.
  state.sTypes = {""};
  state.lTypeIDs = {0};
  for (const TypeRow& t : kTypes) {
    state.sTypes.push_back(t.describe);
    state.lTypeIDs.push_back(t.id);
  }
  int month = 1, year = 2026;
  for (std::size_t i = 1; i <= 12; ++i) {
    state.iMonth[i] = static_cast<std::int16_t>(month);
    state.lYear[i] = year;
    // Counts back from January 2026: entry 2 wraps to December 2025, and entry 12 is February
    // 2025.
    if (--month == 0) {
      month = 12;
      --year;
    }
  }
  // Lets incident 4 into the type 9 page and the December table, where its name and location are
  // masked.
  state.bShowLE = true;

  // The first slot that fails ends the run and is named in the message, so a partly built site
  // never exits with 0.
  for (std::int32_t slot = 1; slot <= 7; ++slot) {
    if (Status handled = vantrel::site::Handle(host, slot); !handled.ok()) {
      std::cerr << "slot " << slot << ": " << handled.message() << "\n";
      return 1;
    }
  }
  // Closed only after the last slot, since the host reads through this object.
  db->Close();
  return 0;
}
