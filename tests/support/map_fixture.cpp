/*
 * Builds a dispatch database for the map tests in memory, writes it to a temporary folder, and
 * checks the KML documents that come out. MapFixture fills tables through Row, which places cells
 * by column name. MapRig then writes the fixture to a file once, so changes to the fixture must be
 * made before the rig is constructed. ExpectedHead gives the text a document should begin with,
 * and OutsideReaders puts whole documents before ogrinfo and xmllint where these are installed.
 */
#include "support/map_fixture.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "dispatch_schema/dispatch_schema.h"
#include "platform/jet/jet_dispatch_db.h"

namespace vantrel::test_support {

namespace {

std::string Id(int id) { return std::to_string(id); }

}  // namespace

MapFixture::MapFixture() {
  // The tables must exist before the first Param or Row call, because Table aborts on an unknown
  // name.
  for (const char* name :
       {"Param", "Incident", "IncidentType", "Resource", "Status", "IDL", "CDPGroup", "Lightning"})
    db.tables.push_back(dispatch_schema::EmptyTable(name));
  Param("CenterID", kNull, Text("ABC"));
  Param("UnitName", kNull, Text("Ridge County Fire"));
  Param("QNMSvr", kNull, Text("https://feed.example.test/"));
  Param("VTMap", 1.0, kNull);
  // Only the first element spells out std::pair; it fixes the type of the others. The ids matter:
  // Incident rows default to type 1, and Resource rows to CDPGroup 1.
  for (const auto& [id, describe] :
       {std::pair{1, "Wildland Fire"}, {2, "Structure Fire"}, {9, "Law Enforcement"}})
    Row("IncidentType", {{"IncidentTypeID", Long(id)}, {"Describe", Text(describe)}});
  for (const auto& [id, code] :
       {std::pair{1, "AVL"}, {2, "ENR"}, {6, "OOS"}, {20, "OFF"}, {25, "RET"}})
    Row("Status", {{"StatusID", Long(id)}, {"StatusCode", Text(code)}});
  Row("CDPGroup", {{"CDPGroupID", Long(1)}, {"Describe", Text("Engines")}});
}

// The reference points into db.tables and is good only until a table is added there.
jet_writer::Table& MapFixture::Table(std::string_view name) {
  for (jet_writer::Table& t : db.tables)
    if (t.name == name) return t;
  ADD_FAILURE() << "no table " << name << " in the map fixture";
  // There is no table to return a reference to, so the whole test program ends; the failure added
  // above names the table.
  std::abort();
}

void MapFixture::DropParam(const char* code) {
  auto& rows = Table("Param").rows;
  // Relies on ParamCode being the second column and holding a string in every row: std::get throws
  // on another type. A code that is not there changes nothing.
  std::erase_if(rows, [&](const std::vector<jet_writer::Value>& row) {
    return std::get<std::string>(row[1]) == code;
  });
}

// Removing the old row first keeps one row per code, so a test can override what the constructor
// set. The replacement goes to the end of the table.
void MapFixture::Param(const char* code, jet_writer::Value val, jet_writer::Value text) {
  DropParam(code);
  Row("Param",
      {{"ParamCode", Text(code)}, {"ParamVal", std::move(val)}, {"ParamText", std::move(text)}});
}

// Walks the columns in table order and takes each cell from |cells|, else from |defaults|, else
// Null, so every row has exactly one cell per column.
void MapFixture::Row(std::string_view table, const Cells& cells, const Cells& defaults) {
  jet_writer::Table& t = Table(table);
  std::vector<jet_writer::Value> row;
  std::size_t used = 0;
  for (const jet_writer::Column& column : t.columns) {
    if (auto it = cells.find(column.name); it != cells.end()) {
      row.push_back(it->second);
      ++used;
    } else if (auto d = defaults.find(column.name); d != defaults.end()) {
      row.push_back(d->second);
    } else {
      row.push_back(jet_writer::Null{});
    }
  }
  // Names in |cells| are unique, so a lower count means that one of them is misspelt or its column
  // is gone. Names in |defaults| are not checked, which lets Incident and the others still work
  // after one of their default columns was dropped or renamed.
  EXPECT_EQ(cells.size(), used) << "a cell names no column of " << table;
  t.rows.push_back(std::move(row));
}

void MapFixture::Incident(int id, jet_writer::Value lat, jet_writer::Value lon, const Cells& more) {
  Cells cells = more;
  // emplace does not replace an existing key, so a "Lat" or "Lon" in |more| wins over the
  // argument. Station, Resource and Strike work the same way.
  cells.emplace("Lat", std::move(lat));
  cells.emplace("Lon", std::move(lon));
  // These are defaults, so |more| can replace any of them, even the id. Incident(7, ...) gets the
  // number "26-7" and the name "Incident 7".
  Row("Incident", cells,
      {{"IncidentID", Long(id)},
       {"IncidentDate", vantrel::DateTime{2026, 3, 6, 10, 30, 0}},
       {"IncidentYear", Long(2026)},
       {"AgencyCode", Text("KXA")},
       {"IncidentNum", "26-" + Id(id)},
       {"IncidentName", "Incident " + Id(id)},
       {"IncidentTypeID", Long(1)},
       {"IncidentStatusID", Long(1)},
       {"NoVellComm", false}});
}

void MapFixture::Station(int id, jet_writer::Value lat, jet_writer::Value lon, const Cells& more) {
  Cells cells = more;
  cells.emplace("Lat", std::move(lat));
  cells.emplace("Lon", std::move(lon));
  // Station 3 becomes "ST3", "Station 3" and "Comment 3" unless |more| says otherwise.
  Row("IDL", cells,
      {{"IDLID", Long(id)},
       {"IDLCode", "ST" + Id(id)},
       {"Describe", "Station " + Id(id)},
       {"Comment", "Comment " + Id(id)},
       {"EarthUse", true}});
}

void MapFixture::Resource(const char* code, int idl, int status, jet_writer::Value incident,
                          jet_writer::Value lat, jet_writer::Value lon, const Cells& more) {
  Cells cells = more;
  cells.emplace("Lat", std::move(lat));
  cells.emplace("Lon", std::move(lon));
  // Put among the cells, not the defaults, so it must match a column. The argument is a Value so
  // that kNull can stand for a resource without an incident.
  cells.emplace("IncidentID", std::move(incident));
  Row("Resource", cells,
      {{"ResourceCode", Text(code)},
       {"IDLID", Long(idl)},
       {"StatusID", Long(status)},
       {"CDPGroupID", Long(1)},
       {"Vantrel", true},
       {"Purged", false},
       {"OnMap", true}});
}

void MapFixture::Strike(vantrel::DateTime when, jet_writer::Value lat, jet_writer::Value lon,
                        const Cells& more) {
  Cells cells = more;
  cells.emplace("Lat", std::move(lat));
  cells.emplace("Lon", std::move(lon));
  // The time is only a default: a "LightningDate" in |more| takes its place.
  Row("Lightning", cells, {{"LightningDate", when}, {"Polarity", Text("+")}});
}

// Rows hold their cells by position, so they need no change. Rows added later must use the new
// name; a default under the old one is dropped and leaves Null.
void MapFixture::RenameColumn(std::string_view table, const char* from, const char* to) {
  for (jet_writer::Column& column : Table(table).columns)
    if (column.name == from) column.name = to;
}

void MapFixture::DropColumn(std::string_view table, const char* name) {
  jet_writer::Table& t = Table(table);
  for (std::size_t i = 0; i < t.columns.size(); ++i) {
    if (t.columns[i].name != name) continue;
    t.columns.erase(t.columns.begin() + static_cast<std::ptrdiff_t>(i));
    // Each row loses the cell at the same index; otherwise every later cell would slide under the
    // wrong column. Without cell 2, the old cell 3 belongs to the column that is now number 2.
    for (auto& row : t.rows) row.erase(row.begin() + static_cast<std::ptrdiff_t>(i));
    return;
  }
}

// app_dir is read from dir_, so dir_ has to be declared before it in the class.
MapRig::MapRig(const MapFixture& fixture) : app_dir(dir_.path().string()) {
  const auto path = dir_.path() / "Korvex.mdb";
  vantrel::Status written = jet_writer::WriteDatabase(fixture.db, path);
  // EXPECT rather than ASSERT, since a constructor cannot use the return that ASSERT makes.
  EXPECT_TRUE(written.ok()) << written.message();
  db = vantrel::MakeJetDispatchDb(vantrel::DispatchDbOptions{path.string(), "", ""});
}

// The map server address given here is the one that the icon links in ExpectedHead start with;
// change the two together.
MapPlace MapRig::Place() {
  return MapPlace{*db,  clock, app_dir, "https://maps.example.test", "m/d/yyyy h:nn:ss AM/PM",
                  files};
}

std::string MapRig::Read(const std::string& name) const { return ReadFile(dir_.path() / name); }

// Gives the head up to the first entry after the styles, with no closing tags, so it is a prefix
// and not a whole document. Spaces and line ends count in a comparison.
std::string ExpectedHead(bool local, const std::string& center, const std::string& unit) {
  std::string head = R"kml(<?xml version='1.0' encoding='UTF-8'?>
<kml xmlns='http://earth.google.com/kml/2.2'>
<Document>
   <Name>Korvex</Name>
)kml";
  // Both texts go in as given, without XML escaping: "ABC" and "Ridge County Fire" give "Open
  // Korvex Incidents for ABC: Ridge County Fire".
  head += "   <Description>Open Korvex Incidents for " + center + ": " + unit + "</Description>\n";
  head += R"kml(   <Style id='stationStyle'>
        <IconStyle id='stationIcon'>
            <Icon>
                <href>https://maps.example.test/mapfiles/kml/pal2/icon2.png</href>
            </Icon>
        </IconStyle>
   </Style>
   <Style id='LightningStyle'>
        <IconStyle id='LightningIcon'>
            <Icon>
                <href>https://maps.example.test/mapfiles/kml/pal4/icon52.png</href>
            </Icon>
        </IconStyle>
   </Style>
)kml";
  // A local document has two more styles, for resources off and on, after the shared ones.
  if (local) {
    head += R"kml(   <Style id='resourceOffStyle'>
        <IconStyle id='resourceOffIcon'>
            <Icon>
                <href>https://maps.example.test/mapfiles/kml/pal4/icon57.png</href>
            </Icon>
        </IconStyle>
   </Style>
   <Style id='resourceOnStyle'>
        <IconStyle id='resourceOnIcon'>
            <Icon>
                <href>https://maps.example.test/mapfiles/kml/pal4/icon49.png</href>
            </Icon>
        </IconStyle>
   </Style>
)kml";
  }
  return head;
}

namespace {

bool OnPath(const char* program) {
  return RunShell(std::string("command -v ") + program + " >/dev/null 2>&1").exit_code == 0;
}

std::string Replaced(std::string text, std::string_view from, std::string_view to) {
  // Continues after the inserted text, so a replacement that contains |from| is not replaced
  // again: "a.a" with "a" to "aa" gives "aa.aa". |from| must not be empty, or the search would
  // never end.
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

// |text| without the whole lines that begin (after blanks) with |start|.
std::string WithoutLines(const std::string& text, std::string_view start) {
  std::string out;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // A line that is empty or all spaces is kept; testing for npos first also keeps substr from
    // throwing on it. Tabs do not count as blanks here.
    if (line.find_first_not_of(' ') != std::string::npos &&
        std::string_view(line).substr(line.find_first_not_of(' ')).starts_with(start))
      continue;
    out += line + "\n";
  }
  return out;
}

}  // namespace

OutsideReaders::OutsideReaders() {
  ogrinfo_ = OnPath("ogrinfo");
  xmllint_ = OnPath("xmllint");
  const char* named = std::getenv("VANTREL_KML_SCHEMA");
  schema_ = named != nullptr ? named : "/usr/local/share/vantrel/kml-schema/2.2.0/ogckml22.xsd";
  if (!ogrinfo_) missing_ += "GDAL's ogrinfo is not installed (Debian package gdal-bin). ";
  if (!xmllint_) missing_ += "xmllint is not installed (Debian package libxml2-utils). ";
  if (::access(schema_.c_str(), R_OK) != 0) {
    missing_ += "The OGC KML schema " + schema_ +
                " is missing (scripts/fetch-kml-schema.sh puts it there). ";
    // An empty path is the mark by which Check leaves the schema test out.
    schema_.clear();
  }
  if (!missing_.empty()) missing_ = "Outside KML checks left out: " + missing_;
}

// Each reader runs on its own: an assertion that fails in Gdal returns from Gdal only, and Schema
// still follows. checked_ is set even if neither reader is present.
void OutsideReaders::Check(const std::filesystem::path& document, int placemarks) {
  SCOPED_TRACE(document.filename().string());
  checked_ = true;
  if (ogrinfo_) Gdal(document, placemarks);
  if (xmllint_ && !schema_.empty()) Schema(document);
}

void OutsideReaders::Gdal(const std::filesystem::path& document, int placemarks) {
  const auto run =
      RunShell("timeout 60 ogrinfo -ro -al -so " + ShellQuote(document.string()) + " 2>&1");
  // A hanging ogrinfo is ended by timeout after 60 seconds with a non-zero status, so it fails
  // here too.
  ASSERT_EQ(0, run.exit_code) << run.out;
  ASSERT_NE(std::string::npos, run.out.find("using driver `LIBKML' successful")) << run.out;
  int count = 0;
  std::istringstream lines(run.out);
  // ogrinfo prints one count per layer, so they are added up: layers of 3 and 2 placemarks make 5.
  // The label is 15 characters long, and the number starts right after it.
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("Feature Count: ")) count += std::stoi(line.substr(15));
  EXPECT_EQ(placemarks, count) << run.out;
}

void OutsideReaders::Schema(const std::filesystem::path& document) {
  // The schema describes elements of the OGC namespace only, so the older namespace is exchanged
  // in a copy; the document itself is not touched.
  const std::string ogc = Replaced(ReadFile(document), "http://earth.google.com/kml/2.2",
                                   "http://www.opengis.net/kml/2.2");
  auto validate = [&](const std::string& text) {
    // Each call gets a new number, so both passes and repeated checks leave separate files.
    const auto copy = scratch_.path() / ("copy" + std::to_string(++copies_) + ".kml");
    WriteFile(copy, text);
    return RunShell("timeout 60 xmllint --noout --nonet --schema " + ShellQuote(schema_) + " " +
                    ShellQuote(copy.string()) + " 2>&1");
  };

  // As written, the schema refuses nothing but the head's two elements.
  const auto whole = validate(ogc);
  std::istringstream lines(whole.out);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("Schemas validity error") == std::string::npos &&
        line.find("parser error") == std::string::npos)
      continue;
    // XML names are case-sensitive and KML spells these elements in lower case, so the capitals
    // draw the two errors accepted here.
    const bool known =
        line.find("{http://www.opengis.net/kml/2.2}Name'") != std::string::npos ||
        line.find("{http://www.opengis.net/kml/2.2}Description'") != std::string::npos;
    EXPECT_TRUE(known) << line;
  }
  // Without them the whole document is valid, which also checks everything after them.
  const auto rest = validate(WithoutLines(WithoutLines(ogc, "<Name>"), "<Description>"));
  EXPECT_EQ(0, rest.exit_code) << rest.out;
}

}  // namespace vantrel::test_support
