// GoogleEarth's WriteNetworkLink: Korvex.kml, which makes Google Earth reload the local map.

#include <string>

#include "mapfeed/google_earth.h"
#include "mapfeed/kml_text.h"
#include "mapfeed/map_file.h"
#include "mapfeed/map_session.h"

namespace GoogleEarth {

using vantrel::Status;

// Reads all parameters before it opens the file, so a failed lookup or an unusable centre code
// returns with nothing written. Each error is given the context |failed|, which names the file.
Status WriteNetworkLink(const MapPlace& place) {
  const std::string failed = "Network-link file Korvex.kml not written";
  MapSession session(place.db);
  if (!session.Opened().ok()) return session.Opened().WithContext(failed);
  auto code = CentreCode(session);
  // Read apart from |code|, which may be the UnitID: with no CenterID and a UnitID of RCF the
  // link's name is empty, yet its href ends in Korvex_Local_RCF.kml.
  const std::string center_id = session.Text("CenterID");
  const std::string unit_name = session.Text("UnitName");
  // Lookups() covers CentreCode's reads too, so an error still left in |code| means the centre
  // code cannot stand in a file name.
  if (!session.Lookups().ok()) return session.Lookups().WithContext(failed);
  if (!code.ok()) return code.status().WithContext(failed);

  MapFile file(place.files);
  if (Status opened = file.Open(place.AppDir, "Korvex.kml"); !opened.ok())
    return opened.WithContext(failed);
  const std::string local = MapPath(place.AppDir, "Korvex_Local_" + *code + ".kml");
  file.Line(0, kXmlDeclaration);
  file.Line(0, kKmlStart);
  file.Line(2, "<Folder>");
  file.Line(4, "<name>Korvex</name>");
  file.Line(4, "<visibility>1</visibility>");
  file.Line(4, "<open>1</open>");
  file.Line(4, "<description>Korvex Links</description>");
  file.Line(4, "<NetworkLink>");
  file.Line(6, "<name>" + KmlText(center_id) + "</name>");
  file.Line(6, "<visibility>1</visibility>");
  file.Line(6, "<open>1</open>");
  file.Line(5, "<description>" + KmlText(unit_name) + "</description>");
  file.Line(5, "<refreshVisibility>1</refreshVisibility>");
  file.Line(5, "<flyToView>1</flyToView>");
  file.Line(5, "<Link>");
  file.Line(7, "<href>" + KmlText(local) + "</href>");
  file.Line(7, "<refreshMode>onInterval</refreshMode>");
  file.Line(7, "<refreshInterval>30</refreshInterval>");
  file.Line(7, "<viewRefreshTime>1</viewRefreshTime>");
  file.Line(5, "</Link>");
  file.Line(3, "</NetworkLink>");
  file.Line(2, "</Folder>");
  file.Line(0, "</kml>");
  // The Line calls return nothing, so a line that could not be written is reported only here.
  return file.Close().WithContext(failed);
}

}  // namespace GoogleEarth
