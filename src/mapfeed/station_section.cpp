/*
 * Writes a placemark for each station marked EarthUse that lies in the wanted area, in the order
 * of IDLCode. The field list is read first because the query names EarthUse; without that field
 * the section is empty and succeeds. Each row is then read in full, checked for missing fields,
 * tested for its position and written.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "common/number_text.h"
#include "common/z5common32.h"
#include "mapfeed/kml_text.h"
#include "mapfeed/map_sections.h"

namespace GoogleEarth {

using vantrel::Status;

Status WriteStations(MapFile& file, MapSession& session, const MapPlace& place,
                     double lon_threshold) {
  // Older databases have no EarthUse field; a field of that name in other letter case is
  // not the one the dispatch product keeps.
  auto fields = session.Db().FieldNames("IDL");
  if (!fields.ok()) return fields.status().WithContext("stations");
  if (std::find(fields->begin(), fields->end(), "EarthUse") == fields->end()) return Status::Ok();

  auto result = session.Db().Query("SELECT * FROM IDL WHERE EarthUse ORDER BY IDLCode");
  if (!result.ok()) return result.status().WithContext("stations");
  vantrel::Snapshot& rows = **result;
  for (; !rows.EndOfFile() && file.ok(); rows.MoveNext()) {
    RowFields f(rows, place.GeneralDatePattern);
    const std::string lat = f.Text("Lat");
    const double latitude = vantrel::Z5Common32::LeadingNumber(lat);
    const double longitude = vantrel::Z5Common32::LeadingNumber(f.Text("Lon"));
    const std::string code = f.Text("IDLCode");
    const std::string describe = f.Text("Describe");
    const std::string comment = f.Text("Comment");
    if (!f.status().ok()) return f.status().WithContext("stations");
    // The threshold is compared with the longitude as stored, sign included: at -130 a station at
    // -120.5 is written and one at -140 is skipped. A latitude of 0 fails the first test.
    if (!(latitude > 20 && longitude > lon_threshold && OnEarth(latitude, longitude))) continue;

    file.Line(3, "<Placemark>");
    file.Line(6, "<name>" + KmlText(code) + "</name>");
    file.Line(6, "<description>" + KmlText(describe));
    file.Line(19, KmlText(comment));
    file.Line(6, "</description>");
    file.Line(6, "<styleUrl>#stationStyle</styleUrl>");
    // The longitude is made negative whatever its stored sign, while a plain latitude keeps its
    // stored digits.
    WritePointAndEnd(file, vantrel::NumberText(-std::fabs(longitude)),
                     StoredLatitude(lat, latitude));
  }
  // Reached also when reading broke off, which ends the loop just as the last row does.
  if (Status cut = rows.ReadError(); !cut.ok()) return cut.WithContext("stations");
  rows.Close();
  return Status::Ok();
}

}  // namespace GoogleEarth
