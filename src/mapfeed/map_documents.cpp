// GoogleEarth's BuildEarthFile and BuildEarthLocal: the two map documents, section by section.

#include <string>

#include "mapfeed/google_earth.h"
#include "mapfeed/map_sections.h"

namespace GoogleEarth {
namespace {

using vantrel::Status;

// Builds either document; |kind| decides the styles, the file name, the station limit and whether
// resources are written. The section order is the order of the placemarks in the file.
Status BuildEarth(const MapPlace& place, std::int16_t selection, MapKind kind, MapShared& shared,
                  SectionMemo* sections) {
  const bool local = kind == MapKind::kLocalMap;
  const std::string what = local ? "Local map document" : "Incident map document";
  MapSession session(place.db);
  if (!session.Opened().ok()) return session.Opened().WithContext(what + " not written");

  const std::string base = session.Text("QNMSvr");
  auto code = CentreCode(session);
  const std::string center_id = session.Text("CenterID");
  const std::string unit_name = session.Text("UnitName");
  const std::int32_t vt_map = session.Number("VTMap");
  const std::int32_t vt_days = session.Number("VTDays");
  // The parameter reads above are checked together here, before |shared| changes or a file is
  // opened.
  if (!session.Lookups().ok()) return session.Lookups().WithContext(what + " not written");
  if (!code.ok()) return code.status().WithContext(what + " not written");

  const std::string name = (local ? "Korvex_Local_" : "Korvex_") + *code + ".kml";
  // Both values are set before the file is opened, so they name the document even when a later
  // step fails. A failure before this point leaves |shared| untouched.
  shared.MapServerBase = base;
  shared.MapFileName = name;
  const std::string failed = what + " " + name + " not written";

  MapFile file(place.files);
  if (Status opened = file.Open(place.AppDir, name); !opened.ok())
    return opened.WithContext(failed);
  WriteHead(file, center_id, unit_name);
  WriteStyles(file, kind, place.MapServiceAddress);
  Status written = WriteIncidents(file, session, place, selection, vt_map, sections);
  // The last argument is the longitude a station must exceed: one at 35 is in the local document
  // but not in the incident map.
  if (written.ok()) written = WriteStations(file, session, place, local ? 30 : 40);
  if (written.ok() && local) written = WriteResources(file, session, place);
  if (written.ok()) written = WriteLightning(file, session, place, vt_days, sections);
  // A failed write comes first: the section that then failed may have read on after it.
  if (!file.ok()) return file.WriteStatus().WithContext(failed);
  if (!written.ok()) return written.WithContext(failed);
  file.Line(0, "</Document>");
  file.Line(0, "</kml>");
  // Taken after the closing tags so that they count as part of the content.
  shared.MapContent = file.Content();
  return file.Close().WithContext(failed);
}

}  // namespace

Status BuildEarthFile(const MapPlace& place, std::int16_t selection, MapShared& shared,
                      SectionMemo* sections) {
  return BuildEarth(place, selection, MapKind::kIncidentMap, shared, sections);
}

Status BuildEarthLocal(const MapPlace& place, std::int16_t selection, MapShared& shared,
                       SectionMemo* sections) {
  return BuildEarth(place, selection, MapKind::kLocalMap, shared, sections);
}

}  // namespace GoogleEarth
