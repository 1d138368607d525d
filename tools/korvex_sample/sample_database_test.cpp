/*
 * Checks the generated database both in memory and as a written file. Most tests call
 * BuildSampleDatabase and look at cells through TableView; the others call WriteSample and read
 * the file back as bytes or with the mdbtools programs. Many checks tie tables together, such as
 * resources to incidents, stations and statuses. Tests that leave |today| alone rely on its
 * default, 2026-12-31, and some also on the default counts of 300 incidents, 40 resources and 60
 * strikes.
 */
#include "korvex_sample/sample_database.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/number_text.h"
#include "common/z5common32.h"
#include "dispatch_schema/dispatch_schema.h"
#include "support/mdb_readers.h"

namespace korvex_sample {
namespace {

using vantrel::test_support::RunShell;
using vantrel::test_support::ShellQuote;
using vantrel::test_support::TempDir;
using vantrel::DateTime;

// Cells of one table by column name.
class TableView {
 public:
  // Keeps a pointer into |db|, so the database must outlive the view and its table list must not
  // change meanwhile. An unknown name throws, which makes a misspelt table fail the test instead
  // of looking empty.
  TableView(const jet_writer::Database& db, std::string_view name) {
    for (const jet_writer::Table& t : db.tables) {
      if (t.name == name) table_ = &t;
    }
    if (table_ == nullptr) throw std::runtime_error("no table " + std::string(name));
  }
  std::size_t size() const { return table_->rows.size(); }
  // Cells have no names of their own: the position found in the column list is used as the index
  // into the row. |row| is not range-checked, so callers loop up to size().
  const jet_writer::Value& At(std::size_t row, std::string_view column) const {
    for (std::size_t c = 0; c < table_->columns.size(); ++c) {
      if (table_->columns[c].name == column) return table_->rows[row][c];
    }
    throw std::runtime_error("no column " + std::string(column));
  }
  // Null and cells of another kind read as 0, so a caller can't tell a missing id from a stored 0.
  // The checks for unassigned resources therefore test for values below 1.
  std::int64_t Long(std::size_t row, std::string_view column) const {
    const jet_writer::Value& v = At(row, column);
    return std::holds_alternative<std::int64_t>(v) ? std::get<std::int64_t>(v) : 0;
  }
  // A null reads as empty text. Where the difference matters, the tests compare CellText of the
  // cell instead.
  std::string Text(std::size_t row, std::string_view column) const {
    const jet_writer::Value& v = At(row, column);
    return std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : std::string();
  }
  bool Flag(std::size_t row, std::string_view column) const {
    const jet_writer::Value& v = At(row, column);
    return std::holds_alternative<bool>(v) && std::get<bool>(v);
  }
  // Unlike the other readers this one has no fallback: a null or a cell of another kind throws, so
  // a missing date ends the test.
  DateTime Date(std::size_t row, std::string_view column) const {
    return std::get<DateTime>(At(row, column));
  }

 private:
  const jet_writer::Table* table_ = nullptr;
};

// A cell as text with its kind, for comparing whole tables.
std::string CellText(const jet_writer::Value& v) {
  // The prefix keeps kinds apart that would print alike: the text "1" gives "s:1", the whole
  // number 1 gives "i:1" and the real number 1 gives "d:1".
  if (const auto* s = std::get_if<std::string>(&v)) return "s:" + *s;
  if (const auto* i = std::get_if<std::int64_t>(&v)) return "i:" + vantrel::IntText(*i);
  // Seventeen significant digits are enough to tell any two different doubles apart, so rounding
  // can't hide a difference.
  if (const auto* d = std::get_if<double>(&v)) return "d:" + vantrel::NumberText(*d, 17);
  if (const auto* b = std::get_if<bool>(&v)) return *b ? "b:1" : "b:0";
  if (const auto* t = std::get_if<DateTime>(&v)) return "t:" + vantrel::FormatIso(*t);
  return "null";
}

// Gives one string per row, in stored order, so a change in row order counts as a difference too.
// A table that isn't there gives an empty list, not an error.
std::vector<std::string> RowsOf(const jet_writer::Database& db, std::string_view name) {
  std::vector<std::string> rows;
  for (const jet_writer::Table& t : db.tables) {
    if (t.name != name) continue;
    for (const auto& row : t.rows) {
      std::string line;
      for (const jet_writer::Value& v : row) line += CellText(v) + "|";
      rows.push_back(line);
    }
  }
  return rows;
}

// A position the local map reads with a plain number conversion.
bool IsPlainNumber(const std::string& text) {
  if (text.empty()) return false;
  std::size_t used = 0;
  // std::stod throws when the text doesn't start with a number or the number is out of range; both
  // mean "not plain" here.
  try {
    (void)std::stod(text, &used);
  } catch (const std::exception&) {
    return false;
  }
  // std::stod stops at the first character it can't use. For "43 37 7" it uses 2 of 7 characters,
  // so the text is refused; "43.6187" is used up whole and passes.
  return used == text.size();
}

// Two runs with equal options must match byte for byte, so nothing from the clock or the file name
// may get into the file. The third run changes the seed and must differ.
TEST(SampleDatabase, SameSeedSameBytesOtherSeedOtherBytes) {
  TempDir dir;
  SampleOptions options;
  options.out = dir.path() / "a.mdb";
  ASSERT_TRUE(WriteSample(options).ok());
  options.out = dir.path() / "b.mdb";
  ASSERT_TRUE(WriteSample(options).ok());
  options.seed = 2;
  options.out = dir.path() / "c.mdb";
  ASSERT_TRUE(WriteSample(options).ok());
  const auto a = vantrel::test_support::ReadBytes(dir.path() / "a.mdb");
  // A floor of 40960 bytes, so that two equal but nearly empty files can't pass.
  EXPECT_GT(a.size(), 4096u * 10);
  EXPECT_EQ(a, vantrel::test_support::ReadBytes(dir.path() / "b.mdb"));
  EXPECT_NE(a, vantrel::test_support::ReadBytes(dir.path() / "c.mdb"));
}

// Guards the separate random streams of BuildSampleDatabase: if incidents and resources shared
// one, the different counts here could change the incident rows.
TEST(SampleDatabase, IncidentsDoNotDependOnTheOtherCounts) {
  SampleOptions few;
  few.resources = 3;
  few.strikes = 0;
  SampleOptions many;
  many.resources = 300;
  many.strikes = 900;
  const jet_writer::Database a = BuildSampleDatabase(few);
  const jet_writer::Database b = BuildSampleDatabase(many);
  for (std::string_view name : {"Incident", "IncidentJobCode", "IncidentIC", "FireInfo"}) {
    SCOPED_TRACE(name);
    // Two empty lists would be equal as well, so the comparison below needs rows to mean
    // something.
    EXPECT_FALSE(RowsOf(a, name).empty());
    EXPECT_EQ(RowsOf(a, name), RowsOf(b, name));
  }
}

// mdb-schema's "[Field]  Type" lines, by table.
std::map<std::string, std::map<std::string, std::string>> ReadSchema(
    const std::filesystem::path& file) {
  const auto out = RunShell("mdb-schema " + ShellQuote(file.string()));
  std::map<std::string, std::map<std::string, std::string>> schema;
  std::istringstream lines(out.out);
  std::string line;
  std::string table;
  while (std::getline(lines, line)) {
    // The prefix is 14 characters long, so the name starts at index 14. In "CREATE TABLE [Param]"
    // the bracket closes at 19, which leaves 5 characters, "Param". The name is kept for the field
    // lines that follow.
    if (line.starts_with("CREATE TABLE [")) {
      table = line.substr(14, line.find(']') - 14);
    } else if (line.starts_with("\t[")) {
      // A field line starts with a tab and a bracket, so the name starts at index 2. For "[Lat]"
      // after the tab, |close| is 5 and the name has 5 - 2 = 3 characters.
      const std::size_t close = line.find(']');
      std::string type = line.substr(close + 1);
      // Tabs pad the space between name and type, and a comma or blanks may follow the type. Both
      // ends are trimmed so that the type can be compared exactly.
      type.erase(0, type.find_first_not_of('\t'));
      while (!type.empty() && (type.back() == ' ' || type.back() == ',')) type.pop_back();
      schema[table][line.substr(2, close - 2)] = type;
    }
  }
  return schema;
}

// |type| is spelled as mdb-schema prints it, including the size and any NOT NULL.
struct FieldCase {
  const char* table;
  const char* field;
  const char* type;
};

// Every field the publisher reads, exact case, with a type its statements can work with.
constexpr FieldCase kFields[] = {
    {"Param", "ParamCode", "Text (50)"},
    {"Param", "ParamVal", "Double"},
    {"Param", "ParamText", "Text (255)"},
    {"Version", "VersionID", "Long Integer"},
    {"Version", "VersionStamp", "Text (50)"},
    {"Incident", "IncidentID", "Long Integer"},
    {"Incident", "IncidentDate", "DateTime"},
    {"Incident", "IncidentYear", "Long Integer"},
    {"Incident", "AgencyCode", "Text (10)"},
    {"Incident", "IncidentNum", "Text (10)"},
    {"Incident", "IncidentName", "Text (100)"},
    {"Incident", "IncidentTypeID", "Long Integer"},
    {"Incident", "IncidentStatusID", "Long Integer"},
    {"Incident", "Location", "Text (255)"},
    {"Incident", "ActualLocation", "Text (255)"},
    {"Incident", "WebComment", "Memo/Hyperlink (255)"},
    {"Incident", "NoVellComm", "Boolean NOT NULL"},
    {"Incident", "MgtCodePrefix", "Text (10)"},
    {"Incident", "MgtCodeNumber", "Text (10)"},
    {"Incident", "Lat", "Text (30)"},
    {"Incident", "Lon", "Text (30)"},
    {"Incident", "ActualLat", "Text (30)"},
    {"Incident", "ActualLon", "Text (30)"},
    {"IncidentType", "IncidentTypeID", "Long Integer"},
    {"IncidentType", "Describe", "Text (50)"},
    {"IncidentJobCode", "IncidentID", "Long Integer"},
    {"IncidentJobCode", "Sequence", "Long Integer"},
    {"IncidentJobCode", "Describe", "Text (50)"},
    {"IncidentIC", "IncidentID", "Long Integer"},
    {"IncidentIC", "ICName", "Text (50)"},
    {"IncidentIC", "ICEffective", "DateTime"},
    {"FireInfo", "IncidentID", "Long Integer"},
    {"FireInfo", "FireNum", "Text (20)"},
    {"FireInfo", "Acres", "Double"},
    {"FireInfo", "IAcres", "Double"},
    {"FireInfo", "IFuels", "Text (50)"},
    {"Resource", "ResourceCode", "Text (20)"},
    {"Resource", "Describe", "Text (100)"},
    {"Resource", "IncidentID", "Long Integer"},
    {"Resource", "IDLID", "Long Integer"},
    {"Resource", "StatusID", "Long Integer"},
    {"Resource", "CDPGroupID", "Long Integer"},
    {"Resource", "Vantrel", "Boolean NOT NULL"},
    {"Resource", "Purged", "Boolean NOT NULL"},
    {"Resource", "OnMap", "Boolean NOT NULL"},
    {"Resource", "Lat", "Text (30)"},
    {"Resource", "Lon", "Text (30)"},
    {"Status", "StatusID", "Long Integer"},
    {"Status", "StatusCode", "Text (20)"},
    {"IDL", "IDLID", "Long Integer"},
    {"IDL", "IDLCode", "Text (20)"},
    {"IDL", "Describe", "Text (100)"},
    {"IDL", "Comment", "Text (255)"},
    {"IDL", "Lat", "Text (30)"},
    {"IDL", "Lon", "Text (30)"},
    {"IDL", "EarthUse", "Boolean NOT NULL"},
    {"CDPGroup", "CDPGroupID", "Long Integer"},
    {"CDPGroup", "Describe", "Text (50)"},
    {"Lightning", "LightningDate", "DateTime"},
    {"Lightning", "Polarity", "Text (10)"},
    {"Lightning", "Lat", "Text (30)"},
    {"Lightning", "Lon", "Text (30)"},
    {"VTFields", "Describe", "Text (50)"},
    {"VTFields", "Sequence", "Long Integer"},
    {"DBTime", "dbDate", "DateTime"},
    {"DBTime", "ComputerName", "Text (50)"},
    {"DBTime", "Delay", "Long Integer"},
};

TEST(SampleDatabase, FileHoldsEveryTableAndFieldThePublisherReads) {
  TempDir dir;
  SampleOptions options;
  options.out = dir.path() / "Korvex.mdb";
  ASSERT_TRUE(WriteSample(options).ok());

  // The list has one name per line. Comparing it as a whole checks the order of the tables as well
  // as their names.
  const auto tables = RunShell("mdb-tables -1 " + ShellQuote(options.out.string()));
  ASSERT_EQ(0, tables.exit_code);
  std::string want;
  for (std::string_view name : dispatch_schema::kTableNames) want += std::string(name) + "\n";
  EXPECT_EQ(want, tables.out);

  const auto schema = ReadSchema(options.out);
  ASSERT_EQ(std::size(dispatch_schema::kTableNames), schema.size());
  for (const FieldCase& f : kFields) {
    SCOPED_TRACE(std::string(f.table) + "." + f.field);
    // The ASSERT forms matter here: at() below would throw for a missing table or field, while
    // these name the one at fault.
    ASSERT_TRUE(schema.contains(f.table));
    const auto& fields = schema.at(f.table);
    ASSERT_TRUE(fields.contains(f.field));
    EXPECT_EQ(f.type, fields.at(f.field));
  }

  // Row counts as asked for, read back through mdbtools.
  EXPECT_EQ(300u, vantrel::test_support::ExportTable(options.out, "Incident").size());
  EXPECT_EQ(40u, vantrel::test_support::ExportTable(options.out, "Resource").size());
  EXPECT_EQ(60u, vantrel::test_support::ExportTable(options.out, "Lightning").size());
}

TEST(SampleDatabase, CentreSettingsAndLookupTables) {
  SampleOptions options;
  options.web_password = "Fire-2026";
  // The three overrides take different paths: VTMap exists and gets a number, WebIP exists and
  // gets text, and NewCode is added as a new row. "12abc" starts like a number but must not be
  // stored as one.
  options.params = {{"VTMap", "0"}, {"WebIP", "ftp.example.test"}, {"NewCode", "12abc"}};
  const jet_writer::Database db = BuildSampleDatabase(options);

  TableView param(db, "Param");
  std::map<std::string, std::size_t> row_of;
  // A repeated code overwrites its earlier entry, so the map ends up smaller than the table. The
  // size comparison below uses this to find duplicates.
  for (std::size_t r = 0; r < param.size(); ++r) row_of[param.Text(r, "ParamCode")] = r;
  for (const char* code :
       {"CenterID", "UnitID",   "UnitName", "WebL",   "WebR",   "WebIP",  "WebDir",
        "WebName",  "Counter2", "WebNote",  "VTSort", "VTBold", "VTLE",   "VTMap",
        "VTDays",   "QNMSvr",   "AppVer",   "DBVER",  "BUlast", "NewCode"}) {
    EXPECT_TRUE(row_of.contains(code)) << code;
  }
  EXPECT_EQ(row_of.size(), param.size()) << "a code is there twice";
  EXPECT_EQ("DEMO", param.Text(row_of["CenterID"], "ParamText"));
  // The stored text is shifted once more to get the password back; the next check makes sure that
  // it wasn't stored as typed.
  EXPECT_EQ("Fire-2026", vantrel::Z5Common32::ShiftText(param.Text(row_of["Counter2"], "ParamText")));
  EXPECT_NE("Fire-2026", param.Text(row_of["Counter2"], "ParamText"));
  EXPECT_EQ("d:-1", CellText(param.At(row_of["VTBold"], "ParamVal")));
  EXPECT_EQ("d:0", CellText(param.At(row_of["VTMap"], "ParamVal")));
  EXPECT_EQ("0", param.Text(row_of["VTMap"], "ParamText"));
  EXPECT_EQ("ftp.example.test", param.Text(row_of["WebIP"], "ParamText"));
  // Text() would give an empty string for a null and for a number alike, so CellText is needed to
  // prove that the cell is null.
  EXPECT_EQ("null", CellText(param.At(row_of["NewCode"], "ParamVal")));
  // The default day is 2026-12-31 and the backup is dated the evening before.
  EXPECT_EQ("12/30/2026 23:05", param.Text(row_of["BUlast"], "ParamText"));

  TableView version(db, "Version");
  std::set<std::int64_t> versions;
  for (std::size_t r = 0; r < version.size(); ++r) versions.insert(version.Long(r, "VersionID"));
  EXPECT_TRUE(versions.contains(2) && versions.contains(3));

  TableView types(db, "IncidentType");
  std::map<std::int64_t, std::string> type_names;
  for (std::size_t r = 0; r < types.size(); ++r) {
    type_names[types.Long(r, "IncidentTypeID")] = types.Text(r, "Describe");
  }
  EXPECT_EQ("Wildland Fire", type_names[2]);
  EXPECT_EQ("Law Enforcement", type_names[9]);
  // The map is sorted, so rbegin() holds the largest id. With different ids that start at 1, the
  // largest equals the count just when none is left out: ten types must end at 10.
  EXPECT_EQ(static_cast<std::int64_t>(type_names.size()), type_names.rbegin()->first)
      << "type ids run 1, 2, 3 ... without gaps";

  TableView status(db, "Status");
  std::set<std::int64_t> status_ids;
  for (std::size_t r = 0; r < status.size(); ++r) status_ids.insert(status.Long(r, "StatusID"));
  for (std::int64_t id : {2, 3, 4, 5, 6, 7, 14, 16, 17, 20, 22, 25}) {
    EXPECT_TRUE(status_ids.contains(id)) << id;
  }

  TableView fields(db, "VTFields");
  std::map<std::int64_t, std::string> by_sequence;
  bool hidden = false;
  // Rows with a negative sequence are set aside and the rest are sorted by the map's key, which
  // gives the column order whatever the stored order. Fuels, with -1, is therefore missing from
  // the expected names.
  for (std::size_t r = 0; r < fields.size(); ++r) {
    if (fields.Long(r, "Sequence") < 0)
      hidden = true;
    else
      by_sequence[fields.Long(r, "Sequence")] = fields.Text(r, "Describe");
  }
  EXPECT_TRUE(hidden);
  std::vector<std::string> shown;
  for (const auto& [sequence, name] : by_sequence) shown.push_back(name);
  EXPECT_EQ((std::vector<std::string>{"Date/Time", "Inc#/Fiscal", "Name", "Type", "Location",
                                      "WebComment", "Acres", "Resources", "IC"}),
            shown);
}

TEST(SampleDatabase, IncidentsCoverWhatThePagesSelect) {
  SampleOptions options;
  // A day other than the default shows that the dates follow |options.today|.
  options.today = {2026, 3, 7, 0, 0, 0};
  const jet_writer::Database db = BuildSampleDatabase(options);
  TableView incident(db, "Incident");
  ASSERT_EQ(300u, incident.size());

  const DateTime end{2026, 3, 7, 23, 59, 59};
  // 1096 days are three years including one leap day: from 2026-03-07 back to 2023-03-07.
  const DateTime start = vantrel::AddDays(options.today, -1096);
  const DateTime recent = vantrel::AddDays(options.today, -3);
  std::set<std::int64_t> statuses;
  int open_recent = 0, hidden = 0, law = 0, dms = 0, decimal = 0, blank_actual = 0;
  std::set<std::pair<std::int64_t, std::string>> numbers;
  for (std::size_t r = 0; r < incident.size(); ++r) {
    const DateTime date = incident.Date(r, "IncidentDate");
    EXPECT_LE(date, end);
    EXPECT_GE(date, start);
    EXPECT_EQ(date.year, incident.Long(r, "IncidentYear"));
    EXPECT_EQ(static_cast<std::int64_t>(r + 1), incident.Long(r, "IncidentID"));
    // insert() reports false for a pair already there, so an incident number may come back in
    // another year but not within the same one.
    EXPECT_TRUE(numbers.insert({date.year, incident.Text(r, "IncidentNum")}).second);
    const std::int64_t status = incident.Long(r, "IncidentStatusID");
    statuses.insert(status);
    // Status 1 is an open incident. Those since the start of the third day back are counted, as
    // more than three are required below.
    if (status == 1 && date >= recent) ++open_recent;
    if (incident.Flag(r, "NoVellComm")) ++hidden;
    if (incident.Long(r, "IncidentTypeID") == 9) ++law;
    const std::string lat = incident.Text(r, "Lat");
    // A space or comma marks a position written in parts, such as "43 37 7". Both this form and
    // plain decimals must occur among the incidents.
    if (lat.find_first_of(" ,") != std::string::npos) ++dms;
    if (IsPlainNumber(lat)) ++decimal;
    const std::string actual = incident.Text(r, "ActualLocation");
    // Counts locations made up of spaces alone, which differ from empty ones: a reader that tests
    // for empty text would take them as filled in.
    if (!actual.empty() && actual.find_first_not_of(' ') == std::string::npos) ++blank_actual;
  }
  EXPECT_TRUE(statuses.contains(1) && statuses.contains(2));
  // The set is sorted, so its first element is the smallest status.
  EXPECT_LT(*statuses.begin(), 0) << "some incidents carry a negative status";
  EXPECT_GT(open_recent, 3);
  EXPECT_GT(hidden, 0);
  EXPECT_GT(law, 0);
  EXPECT_GT(dms, 0);
  EXPECT_GT(decimal, 0);
  EXPECT_GT(blank_actual, 0);

  // Fire details belong to fires, and some job codes are stored out of order.
  std::map<std::int64_t, std::int64_t> type_of;
  for (std::size_t r = 0; r < incident.size(); ++r) {
    type_of[incident.Long(r, "IncidentID")] = incident.Long(r, "IncidentTypeID");
  }
  TableView fire(db, "FireInfo");
  ASSERT_GT(fire.size(), 0u);
  for (std::size_t r = 0; r < fire.size(); ++r) {
    // An unknown incident id would make the map return 0, which is neither fire type, so a
    // dangling FireInfo row fails as well.
    const std::int64_t type = type_of[fire.Long(r, "IncidentID")];
    EXPECT_TRUE(type == 2 || type == 3) << "FireInfo row " << r;
  }
  TableView codes(db, "IncidentJobCode");
  bool out_of_order = false;
  for (std::size_t r = 1; r < codes.size(); ++r) {
    // Looks for two neighbouring rows of the same incident whose sequence falls, which is why the
    // loop starts at 1. One such pair is enough.
    out_of_order =
        out_of_order || (codes.Long(r, "IncidentID") == codes.Long(r - 1, "IncidentID") &&
                         codes.Long(r, "Sequence") < codes.Long(r - 1, "Sequence"));
  }
  EXPECT_TRUE(out_of_order);
}

TEST(SampleDatabase, ResourcesPointAtRowsThatExist) {
  SampleOptions options;
  options.resources = 200;
  const jet_writer::Database db = BuildSampleDatabase(options);
  TableView incident(db, "Incident");
  std::map<std::int64_t, std::size_t> incident_row;
  for (std::size_t r = 0; r < incident.size(); ++r)
    incident_row[incident.Long(r, "IncidentID")] = r;
  // Collects the different values of one column, to be used as the set of keys other tables may
  // refer to.
  auto ids = [&](std::string_view table, std::string_view column) {
    TableView view(db, table);
    std::set<std::int64_t> found;
    for (std::size_t r = 0; r < view.size(); ++r) found.insert(view.Long(r, column));
    return found;
  };
  const auto stations = ids("IDL", "IDLID");
  const auto statuses = ids("Status", "StatusID");
  const auto groups = ids("CDPGroup", "CDPGroupID");

  TableView resource(db, "Resource");
  ASSERT_EQ(200u, resource.size());
  std::set<std::string> codes;
  int assigned = 0;
  for (std::size_t r = 0; r < resource.size(); ++r) {
    SCOPED_TRACE(resource.Text(r, "ResourceCode"));
    EXPECT_TRUE(codes.insert(resource.Text(r, "ResourceCode")).second);
    EXPECT_TRUE(statuses.contains(resource.Long(r, "StatusID")));
    EXPECT_TRUE(groups.contains(resource.Long(r, "CDPGroupID")));
    const std::int64_t home = resource.Long(r, "IDLID");
    // 0 stands for a resource without a home station; Long() gives it for a null too.
    EXPECT_TRUE(home == 0 || stations.contains(home));
    const std::int64_t id = resource.Long(r, "IncidentID");
    // Ids start at 1, so anything lower means the resource is not on an incident, and the checks
    // below don't apply.
    if (id < 1) continue;
    ++assigned;
    // Must come before the lookup, since operator[] would quietly add row 0 for an unknown id and
    // the checks would run on the wrong incident.
    ASSERT_TRUE(incident_row.contains(id));
    const std::size_t row = incident_row[id];
    EXPECT_EQ(1, incident.Long(row, "IncidentStatusID"));
    EXPECT_FALSE(incident.Flag(row, "NoVellComm"));
    // Latitude and longitude must be plain within the same pair. A plain Lat beside a plain
    // ActualLon doesn't count.
    const bool plain =
        (IsPlainNumber(incident.Text(row, "Lat")) && IsPlainNumber(incident.Text(row, "Lon"))) ||
        (IsPlainNumber(incident.Text(row, "ActualLat")) &&
         IsPlainNumber(incident.Text(row, "ActualLon")));
    EXPECT_TRUE(plain) << "the local map reads an assigned incident's position as a number";
  }
  // Without this the checks on assigned resources could pass by never running.
  EXPECT_GT(assigned, 0);

  // Station and strike positions are decimal text: the maps write them as stored.
  for (std::string_view table : {"IDL", "Lightning"}) {
    TableView view(db, table);
    for (std::size_t r = 0; r < view.size(); ++r) {
      EXPECT_TRUE(IsPlainNumber(view.Text(r, "Lat"))) << table << " row " << r;
      EXPECT_TRUE(IsPlainNumber(view.Text(r, "Lon"))) << table << " row " << r;
    }
  }
}

TEST(SampleDatabase, StrikesFallInTheLastDays) {
  SampleOptions options;
  options.strikes = 500;
  const jet_writer::Database db = BuildSampleDatabase(options);
  TableView strikes(db, "Lightning");
  ASSERT_EQ(500u, strikes.size());
  const DateTime first = vantrel::AddDays(options.today, -5);
  // The last second of the default day; a change of that default has to be made here too.
  const DateTime end{2026, 12, 31, 23, 59, 59};
  int within_three_days = 0;
  for (std::size_t r = 0; r < strikes.size(); ++r) {
    const DateTime date = strikes.Date(r, "LightningDate");
    EXPECT_GE(date, first);
    EXPECT_LE(date, end);
    if (date >= vantrel::AddDays(options.today, -3)) ++within_three_days;
    const std::string polarity = strikes.Text(r, "Polarity");
    EXPECT_TRUE(polarity == "Positive" || polarity == "Negative") << polarity;
  }
  // Strikes must lie on both sides of the three-day limit, so that a page limited to three days,
  // the value of VTDays, has something to show and something to leave out.
  EXPECT_GT(within_three_days, 0);
  EXPECT_LT(within_three_days, 500);
}

TEST(SampleDatabase, EmptySampleIsStillADatabase) {
  TempDir dir;
  SampleOptions options;
  options.incidents = 0;
  options.resources = 0;
  options.strikes = 0;
  options.out = dir.path() / "empty.mdb";
  ASSERT_TRUE(WriteSample(options).ok());
  EXPECT_TRUE(vantrel::test_support::ExportTable(options.out, "Incident").empty());
  EXPECT_TRUE(vantrel::test_support::ExportTable(options.out, "Resource").empty());
  // The lookup tables don't depend on the counts, so the ten incident types are there even with
  // all sizes at 0.
  EXPECT_EQ(10u, vantrel::test_support::ExportTable(options.out, "IncidentType").size());
}

TEST(SampleDatabase, ResourcesWithoutOpenIncidentsStayHome) {
  SampleOptions options;
  options.incidents = 0;
  options.resources = 100;
  const jet_writer::Database db = BuildSampleDatabase(options);
  TableView resource(db, "Resource");
  for (std::size_t r = 0; r < resource.size(); ++r) {
    EXPECT_LT(resource.Long(r, "IncidentID"), 1);
    const std::int64_t status = resource.Long(r, "StatusID");
    // Statuses 2 to 5 are Dispatched, En Route, On Scene and Assigned, which make no sense for a
    // resource without an incident. With no incidents the list of open ones is empty, so none of
    // the 100 resources may get them.
    EXPECT_FALSE(status >= 2 && status <= 5) << "status " << status << " without an incident";
  }
}

}  // namespace
}  // namespace korvex_sample
