#pragma once
// Test support for the map documents: a dispatch database in the sample database's layout
// written as a real .mdb file, the map writers' place over a temporary program folder, the
// fixed parts of the expected documents, and the outside readers every built document must
// satisfy (GDAL's ogrinfo and the OGC KML 2.2 schema with xmllint).

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "jet_writer/jet_writer.h"
#include "mapfeed/google_earth.h"
#include "seams/clock.h"
#include "seams/dispatch_db.h"
#include "support/faulty_file_system.h"
#include "support/fixture_cells.h"
#include "support/test_support.h"

namespace vantrel::test_support {

using GoogleEarth::MapPlace;

// The tables the map documents read, with the sample database's columns. Parameters
// CenterID "ABC", UnitName "Ridge County Fire", QNMSvr "https://feed.example.test/" and
// VTMap 1 are set; incident types 1 "Wildland Fire", 2 "Structure Fire", 9 "Law
// Enforcement"; dispatch group 1 "Engines"; statuses 1 "AVL", 2 "ENR", 6 "OOS", 20 "OFF",
// 25 "RET".
class MapFixture {
 public:
  MapFixture();

  // Replaces the parameter |code| (a missing value: kNull).
  void Param(const char* code, jet_writer::Value val, jet_writer::Value text);
  void DropParam(const char* code);
  // Adds a row: |cells| by column name over |defaults|; other columns are null.
  void Row(std::string_view table, const Cells& cells, const Cells& defaults = {});

  // An incident of 6 March 2026 10:30, agency "KXA", number "26-" + id, name "Incident " +
  // id, type 1, status 1, not hidden, at |lat| / |lon| (text, as the product keeps it).
  void Incident(int id, jet_writer::Value lat, jet_writer::Value lon, const Cells& more = {});
  // A station "ST" + id, "Station " + id, comment "Comment " + id, on the map.
  void Station(int id, jet_writer::Value lat, jet_writer::Value lon, const Cells& more = {});
  // A resource of dispatch group 1 on the map at station |idl|, status |status|.
  void Resource(const char* code, int idl, int status, jet_writer::Value incident, jet_writer::Value lat,
                jet_writer::Value lon, const Cells& more = {});
  // A strike of positive polarity at |when|.
  void Strike(vantrel::DateTime when, jet_writer::Value lat, jet_writer::Value lon, const Cells& more = {});

  jet_writer::Table& Table(std::string_view name);
  void RenameColumn(std::string_view table, const char* from, const char* to);
  void DropColumn(std::string_view table, const char* name);

  jet_writer::Database db;
};

// Builds documents from a fixture in a fresh program folder: the database "Korvex.mdb"
// and the documents lie there. Today is 7 March 2026 14:05.
class MapRig {
  TempDir dir_{"vantrel-map"};

 public:
  explicit MapRig(const MapFixture& fixture);

  MapPlace Place();
  std::string Read(const std::string& name) const;
  std::filesystem::path Path(const std::string& name) const { return dir_.path() / name; }
  std::vector<std::string> Files() const { return dir_.Names(); }

  vantrel::FixedClock clock{vantrel::DateTime{2026, 3, 7, 14, 5, 0}};
  std::string app_dir;
  // The real file system, with a write fault when a test sets one.
  FaultyFileSystem files;
  std::unique_ptr<vantrel::DispatchDb> db;
};

// The head and styles of the incident map document for centre "ABC" (|local|: of the local
// document), and the two closing lines.
std::string ExpectedHead(bool local, const std::string& center = "ABC",
                         const std::string& unit = "Ridge County Fire");
inline constexpr std::string_view kExpectedEnd = "</Document>\n</kml>\n";

// Reads every document it is given with GDAL (ogrinfo -ro -al -so, the LIBKML driver) and
// validates it against the OGC KML 2.2 schema (xmllint --schema) on a copy whose namespace
// is the OGC one. The documents' head elements <Name> and <Description> are not in that
// schema: they are the one known exception, so the copy is also checked without them, and
// they must be the only elements the schema refuses. A tool or the schema that is missing
// is noted in Missing() and its check left out.
class OutsideReaders {
 public:
  OutsideReaders();
  void Check(const std::filesystem::path& document, int placemarks);
  // Empty when every check of the documents given ran (or none was given); otherwise what
  // was missing, for GTEST_SKIP.
  std::string Missing() const { return checked_ ? missing_ : std::string(); }

 private:
  void Gdal(const std::filesystem::path& document, int placemarks);
  void Schema(const std::filesystem::path& document);

  std::string schema_;
  bool ogrinfo_ = false;
  bool xmllint_ = false;
  std::string missing_;
  TempDir scratch_{"vantrel-kml-check"};
  int copies_ = 0;
  bool checked_ = false;
};

}  // namespace vantrel::test_support
