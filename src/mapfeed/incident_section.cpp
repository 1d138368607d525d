/*
 * Turns the Incident rows of the dispatch database into placemarks. WriteIncidents builds the
 * statement and then either runs the row loop directly or hands it to the memo, which may already
 * hold the section from the same inputs. The loop reads a whole row before it writes anything of
 * it, so a row that cannot be read or has no usable position leaves no half placemark behind. The
 * statement text is part of what the memo compares, so whatever changes the choice of rows has to
 * show in it.
 */
#include <cmath>
#include <string>

#include "common/date_time.h"
#include "common/number_text.h"
#include "common/z5common32.h"
#include "mapfeed/kml_text.h"
#include "mapfeed/map_sections.h"

namespace GoogleEarth {
namespace {

using vantrel::Status;

// With |vt_map| 0 the condition AND FALSE is added, so the query still runs and gives an empty
// result instead of needing a separate path.
std::string IncidentQuery(std::int16_t selection, std::int32_t vt_map,
                          const vantrel::DateTime& now) {
  std::string sql =
      "SELECT IncidentID, IncidentDate, AgencyCode, IncidentNum, IncidentName, "
      "IncidentType.Describe, ";
  sql += " Location, WebComment, Lat, Lon, ActualLat, ActualLon ";
  sql += " FROM Incident, IncidentType ";
  sql += " WHERE Incident.IncidentTypeID = IncidentType.IncidentTypeID AND (Not NoVellComm) ";
  sql += " AND (Incident.IncidentTypeID <> 9) ";
  if (vt_map == 0) sql += " AND FALSE ";
  if (selection == 1) {
    // The date is written without a time and so means midnight: on 7 March 2026 it is
    // #03/03/2026#. The comparison is strict, so an incident at exactly 00:00 on 3 March is left
    // out and one at 00:01 is in.
    sql += " AND IncidentDate > #" +
           vantrel::FormatDateTime(vantrel::AddDays(now, -4), "mm/dd/yyyy") + "# ";
  } else if (selection == 2) {
    sql += " AND IncidentStatusID = 1 ";
  }
  sql += " AND IncidentStatusID > -1 ";
  sql += " ORDER BY IncidentDate DESC ";
  return sql;
}

// The coordinate parser's reading of |text| to four places.
double Degrees(std::string text) { return vantrel::Z5Common32::RoundDbl(vantrel::Z5Common32::ParseDMS(text), 4); }

// A date column gets a fixed form here, independent of the place's GeneralDatePattern; a value of
// another type is written as its plain text.
std::string DateAndTime(const vantrel::DbValue& value) {
  if (const auto* t = std::get_if<vantrel::DateTime>(&value))
    return vantrel::FormatDateTime(*t, "mm/dd/yyyy hh:mm");
  return vantrel::DbValueText(value, {});
}

Status WriteIncidentRows(MapFile& file, MapSession& session, const MapPlace& place,
                         const std::string& sql) {
  auto result = session.Db().Query(sql);
  if (!result.ok()) return result.status().WithContext("incidents");
  vantrel::Snapshot& rows = **result;
  for (; !rows.EndOfFile() && file.ok(); rows.MoveNext()) {
    RowFields f(rows, place.GeneralDatePattern);
    // The dispatcher's corrected position, when both of its fields hold one.
    const bool actual = vantrel::Z5Common32::LeadingNumber(f.Text("ActualLat")) >= 10 &&
                        vantrel::Z5Common32::LeadingNumber(f.Text("ActualLon")) >= 10;
    const auto latitude = static_cast<float>(Degrees(f.Text(actual ? "ActualLat" : "Lat")));
    auto longitude = static_cast<float>(std::fabs(Degrees(f.Text(actual ? "ActualLon" : "Lon"))));
    const std::string heading = f.Text("AgencyCode") + "-" + f.Text("IncidentNum");
    const std::string first = f.Text("IncidentName") + " " + DateAndTime(f.Value("IncidentDate"));
    const std::string type = f.Text("Describe");
    const std::string where = f.Text("Location") + "  " + f.Text("WebComment");
    // One check after the last field read covers the whole row, and it has to come before the
    // first line is written.
    if (!f.status().ok()) return f.status().WithContext("incidents");
    // The longitude is already an absolute value, so a stored -120 passes like 120, while a
    // latitude of -45 fails. The limits themselves are excluded.
    if (!(latitude > 20 && longitude > 40 && OnEarth(latitude, longitude))) continue;
    // Every incident lies in the western hemisphere.
    longitude = -longitude;

    file.Line(3, "<Placemark>");
    file.Line(6, "<name>" + KmlText(heading) + "</name>");
    file.Line(6, "<description><![CDATA[" + CDataText(first));
    file.Line(19, CDataText(type));
    file.Line(19, CDataText(where));
    file.Line(6, "]]></description>");
    WritePointAndEnd(file, vantrel::NumberText(longitude, 7), vantrel::NumberText(latitude, 7));
  }
  // The loop also ends when a read fails, so without this check a shortened result would pass as
  // the complete one.
  if (Status cut = rows.ReadError(); !cut.ok()) return cut.WithContext("incidents");
  rows.Close();
  return Status::Ok();
}

}  // namespace

Status WriteIncidents(MapFile& file, MapSession& session, const MapPlace& place,
                      std::int16_t selection, std::int32_t vt_map, SectionMemo* memo) {
  const std::string sql = IncidentQuery(selection, vt_map, place.clock.Now());
  if (!memo) return WriteIncidentRows(file, session, place, sql);
  return memo->Write(file, "incidents", SectionSource(session, place, sql),
                     [&] { return WriteIncidentRows(file, session, place, sql); });
}

}  // namespace GoogleEarth
