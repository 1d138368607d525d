/*
 * Writes the strikes of the last VTDays days as placemarks. WriteLightning turns the number of
 * days into a date condition and passes the statement to the row loop, directly or through the
 * memo. The date is part of the statement, so a section kept on one day no longer matches on the
 * next.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "common/date_time.h"
#include "common/number_text.h"
#include "common/z5common32.h"
#include "mapfeed/kml_text.h"
#include "mapfeed/map_sections.h"

namespace GoogleEarth {

using vantrel::Status;

namespace {

Status WriteStrikes(MapFile& file, MapSession& session, const MapPlace& place,
                    const std::string& sql) {
  auto result = session.Db().Query(sql);
  if (!result.ok()) return result.status().WithContext("lightning");
  vantrel::Snapshot& rows = **result;
  for (; !rows.EndOfFile() && file.ok(); rows.MoveNext()) {
    RowFields f(rows, place.GeneralDatePattern);
    const std::string lat = f.Text("Lat");
    const double latitude = vantrel::Z5Common32::LeadingNumber(lat);
    const double longitude = vantrel::Z5Common32::LeadingNumber(f.Text("Lon"));
    const std::string polarity = f.Text("Polarity");
    const std::string when = f.Text("LightningDate");
    if (!f.status().ok()) return f.status().WithContext("lightning");
    // Unlike an incident's, a strike's longitude is tested with its sign, so a stored -119 is left
    // out.
    if (!(latitude > 20 && longitude > 40 && OnEarth(latitude, longitude))) continue;

    file.Line(3, "<Placemark>");
    file.Line(6, "<description>Polarity: " + KmlText(polarity));
    file.Line(19, "Date: " + KmlText(when));
    file.Line(6, "</description>");
    file.Line(6, "<styleUrl>#LightningStyle</styleUrl>");
    WritePointAndEnd(file, vantrel::NumberText(-std::fabs(longitude)),
                     StoredLatitude(lat, latitude));
  }
  // A failed read ends the loop just as the last row does; this tells the two apart.
  if (Status cut = rows.ReadError(); !cut.ok()) return cut.WithContext("lightning");
  rows.Close();
  return Status::Ok();
}

}  // namespace

// With |vt_days| 2 on 7 March 2026 the condition is >= #03/05/2026#, so a strike at 00:00 on 5
// March is included. Zero or a negative number writes nothing and runs no query.
Status WriteLightning(MapFile& file, MapSession& session, const MapPlace& place,
                      std::int32_t vt_days, SectionMemo* memo) {
  if (vt_days <= 0) return Status::Ok();
  // Further back than the database's calendar reaches (year 100) the window is all strikes.
  constexpr std::int32_t kDaysBack = 700000;
  const vantrel::DateTime start =
      vantrel::AddDays(place.clock.Now(), -std::min(vt_days, kDaysBack));
  const std::string sql = "SELECT * FROM Lightning WHERE LightningDate >= #" +
                          vantrel::FormatDateTime(start, "mm/dd/yyyy") + "#";
  if (!memo) return WriteStrikes(file, session, place, sql);
  return memo->Write(file, "lightning", SectionSource(session, place, sql),
                     [&] { return WriteStrikes(file, session, place, sql); });
}

}  // namespace GoogleEarth
