/*
 * Writes one placemark for each resource whose position can be found. The position comes from the
 * first of three sources that gives one a map can show: the assigned incident, the resource's own
 * fields, its station. The incident is fetched by a second query while the resource rows are still
 * being read; the other two come with the row. The chosen source also decides the description line
 * and the style. A read error ends the section at once, with the placemarks written so far already
 * handed to |file|.
 */
#include <cmath>
#include <map>
#include <optional>
#include <string>

#include "common/number_text.h"
#include "common/z5common32.h"
#include "mapfeed/kml_text.h"
#include "mapfeed/map_sections.h"

namespace GoogleEarth {
namespace {

using vantrel::Status;

// The joins drop a resource without a matching CDPGroup, IDL or Status row, even if it has a
// position of its own. The station's Lat, Lon and Describe are renamed so that they do not clash
// with fields of the same name from the other tables.
constexpr const char* kResourceQuery =
    "SELECT Resource.*, IDL.Lat as IDLLat, IDL.Lon as IDLLon, IDLCode, IDL.Describe as "
    "IDLDescribe, CDPGroup.Describe AS CDPDescribe, StatusCode "
    " FROM Resource, CDPGroup, IDL, Status "
    " WHERE Resource.CDPGroupID = CDPGroup.CDPGroupID AND OnMap "
    " AND Resource.IDLID = IDL.IDLID "
    " AND Resource.StatusID = Status.StatusID "
    " AND Status.StatusID <> 6 "
    " AND Status.StatusID <> 20 "
    " AND Status.StatusID <> 25 ";

// What a resource's placemark takes from its assigned incident.
struct AssignedIncident {
  double latitude = 0;
  double longitude = 0;
  std::string line;  // the incident's part of the description line
};

// The coordinate parser's reading of a position field, without rounding; 0 for no value.
double Degrees(std::string text) { return vantrel::Z5Common32::ParseDMS(text); }

// The incidents the resources are assigned to, each looked up once per document.
class IncidentLookup {
 public:
  // Both arguments are kept as references and must outlive the lookup.
  IncidentLookup(MapSession& session, const MapPlace& place) : session_(session), place_(place) {}

  // The incident |incident_id| (the resource row's IncidentID as text); nothing when there
  // is no such incident.
  vantrel::Result<std::optional<AssignedIncident>> Find(const std::string& incident_id) {
    // An empty optional is a hit too: an incident that was not there is not queried again for the
    // next resource.
    if (auto it = found_.find(incident_id); it != found_.end()) return it->second;
    // |incident_id| becomes part of the statement as it stands, so a caller must pass digits only,
    // as WriteResources makes sure of.
    auto result = session_.Db().Query("SELECT * FROM Incident WHERE IncidentID = " + incident_id);
    if (!result.ok()) return result.status();
    vantrel::Snapshot& rows = **result;
    std::optional<AssignedIncident> incident;
    // No row can mean an empty result or a read that broke off. ReadError() tells them apart, so a
    // broken read is returned and not remembered as a missing incident.
    if (!rows.EndOfFile()) {
      RowFields f(rows, place_.GeneralDatePattern);
      AssignedIncident a;
      a.latitude = Degrees(f.Text("Lat"));
      a.longitude = Degrees(f.Text("Lon"));
      const std::string actual_lat = f.Text("ActualLat");
      const std::string actual_lon = f.Text("ActualLon");
      // ActualLat and ActualLon replace Lat and Lon only as a pair: with 39.5 and 0, both Lat and
      // Lon stay. LeadingNumber just tests for a value here; Degrees does the reading.
      if (vantrel::Z5Common32::LeadingNumber(actual_lat) != 0 &&
          vantrel::Z5Common32::LeadingNumber(actual_lon) != 0) {
        a.latitude = Degrees(actual_lat);
        a.longitude = Degrees(actual_lon);
      }
      a.line = f.Text("AgencyCode") + "-" + f.Text("IncidentYear") + "-" + f.Text("IncidentNum") +
               " " + f.Text("IncidentName");
      if (!f.status().ok()) return f.status();
      incident = std::move(a);
    } else if (Status cut = rows.ReadError(); !cut.ok()) {
      return cut;
    }
    rows.Close();
    found_.emplace(incident_id, incident);
    return incident;
  }

 private:
  MapSession& session_;
  const MapPlace& place_;
  std::map<std::string, std::optional<AssignedIncident>> found_;
};

void WriteResource(MapFile& file, const std::string& code, const std::string& group,
                   const std::string& line, bool on_duty, double latitude, double longitude) {
  file.Line(3, "<Placemark>");
  file.Line(6, "<name>" + KmlText(code) + "</name>");
  file.Line(6, "<description>" + KmlText(group) + " " + KmlText(code));
  file.Line(19, KmlText(line));
  file.Line(6, "</description>");
  file.Line(6, on_duty ? "<styleUrl>#resourceOnStyle</styleUrl>"
                       : "<styleUrl>#resourceOffStyle</styleUrl>");
  // Longitudes are taken as western whatever their stored sign: 120.5 and -120.5 are both written
  // as -120.5.
  WritePointAndEnd(file, vantrel::NumberText(-std::fabs(longitude)), vantrel::NumberText(latitude));
}

// A 0 in either number counts as no position, so a point exactly on the equator or the prime
// meridian is passed over as well.
bool Placeable(double latitude, double longitude) {
  return latitude != 0 && longitude != 0 && OnEarth(latitude, longitude);
}

}  // namespace

Status WriteResources(MapFile& file, MapSession& session, const MapPlace& place) {
  auto result = session.Db().Query(kResourceQuery);
  if (!result.ok()) return result.status().WithContext("resources");
  vantrel::Snapshot& rows = **result;
  IncidentLookup incidents(session, place);
  // Also stops once |file| has failed. That failure is not returned from here; it stays with
  // |file| for the caller to find.
  for (; !rows.EndOfFile() && file.ok(); rows.MoveNext()) {
    RowFields f(rows, place.GeneralDatePattern);
    const std::string code = f.Text("ResourceCode");
    const std::string group = f.Text("CDPDescribe");
    const std::string status = f.Text("StatusCode");
    const std::string incident_id = f.Text("IncidentID");
    const double own_lat = vantrel::Z5Common32::LeadingNumber(f.Text("Lat"));
    const double own_lon = vantrel::Z5Common32::LeadingNumber(f.Text("Lon"));
    const double station_lat = vantrel::Z5Common32::LeadingNumber(f.Text("IDLLat"));
    const double station_lon = vantrel::Z5Common32::LeadingNumber(f.Text("IDLLon"));
    const std::string station = f.Text("IDLCode") + " " + f.Text("IDLDescribe");
    // One check after all the fields are read: a column the result lacks ends the section instead
    // of giving placemarks with blank parts.
    if (!f.status().ok()) return f.status().WithContext("resources");

    // An IncidentID goes into the lookup's text only as the plain number it is.
    if (vantrel::Z5Common32::LeadingNumber(incident_id) > 0 && vantrel::IsDigits(incident_id)) {
      auto incident = incidents.Find(incident_id);
      if (!incident.ok())
        return incident.status().WithContext("resources: incident " + incident_id);
      // A missing incident, or one without a usable position, is no error: the row goes on to its
      // own position and then to its station.
      if (const auto& at = *incident; at && Placeable(at->latitude, at->longitude)) {
        WriteResource(file, code, group, status + " " + at->line, true, at->latitude,
                      at->longitude);
        continue;
      }
    }
    if (Placeable(own_lat, own_lon)) {
      WriteResource(file, code, group, status + " at field lat/lon.", true, own_lat, own_lon);
      continue;
    }
    // The last source, and the only one written with the off style. Status AV at station 12 Ridge
    // gives "AV at 12 Ridge". A row that fails here too gets no placemark.
    if (Placeable(station_lat, station_lon)) {
      std::string where = status;
      where += " at ";
      where += station;
      WriteResource(file, code, group, where, false, station_lat, station_lon);
    }
  }
  // The loop ends in the same way when reading breaks off, so without this check a partial list
  // would pass as complete.
  if (Status cut = rows.ReadError(); !cut.ok()) return cut.WithContext("resources");
  rows.Close();
  return Status::Ok();
}

}  // namespace GoogleEarth
