#include "mapfeed/kml_text.h"
#include "mapfeed/map_sections.h"

#include "common/number_text.h"

namespace GoogleEarth {

bool OnEarth(double latitude, double longitude) {
  return latitude >= -90 && latitude <= 90 && longitude >= -180 && longitude <= 180;
}

void WriteHead(MapFile& file, const std::string& center_id, const std::string& unit_name) {
  file.Line(0, kXmlDeclaration);
  file.Line(0, kKmlStart);
  file.Line(0, "<Document>");
  file.Line(3, "<Name>Korvex</Name>");
  file.Line(3, "<Description>Open Korvex Incidents for " + KmlText(center_id) + ": " +
                   KmlText(unit_name) + "</Description>");
}

void WriteStyles(MapFile& file, MapKind kind, const std::string& map_service_address) {
  struct Style {
    const char* name;
    const char* path;
  };
  constexpr Style kIncidentMapStyles[] = {{"station", "/mapfiles/kml/pal2/icon2.png"},
                                          {"Lightning", "/mapfiles/kml/pal4/icon52.png"}};
  constexpr Style kResourceStyles[] = {{"resourceOff", "/mapfiles/kml/pal4/icon57.png"},
                                       {"resourceOn", "/mapfiles/kml/pal4/icon49.png"}};
  const std::string service = KmlText(map_service_address);
  auto write = [&](const Style& style) {
    const std::string name = style.name;
    file.Line(3, "<Style id='" + name + "Style'>");
    file.Line(8, "<IconStyle id='" + name + "Icon'>");
    file.Line(12, "<Icon>");
    file.Line(16, "<href>" + service + style.path + "</href>");
    file.Line(12, "</Icon>");
    file.Line(8, "</IconStyle>");
    file.Line(3, "</Style>");
  };
  for (const Style& style : kIncidentMapStyles) write(style);
  if (kind == MapKind::kLocalMap)
    for (const Style& style : kResourceStyles) write(style);
}

std::string StoredLatitude(const std::string& stored, double value) {
  std::size_t at = 0;
  auto digits = [&] {
    const std::size_t from = at;
    while (at < stored.size() && stored[at] >= '0' && stored[at] <= '9') ++at;
    return at - from;
  };
  auto sign = [&] {
    if (at < stored.size() && (stored[at] == '-' || stored[at] == '+')) ++at;
  };
  sign();
  std::size_t mantissa = digits();
  if (at < stored.size() && stored[at] == '.') {
    ++at;
    mantissa += digits();
  }
  bool plain = mantissa > 0;
  if (plain && at < stored.size() && (stored[at] == 'e' || stored[at] == 'E')) {
    ++at;
    sign();
    plain = digits() > 0;
  }
  if (plain && at == stored.size()) return stored;
  return vantrel::NumberText(value);
}

void WritePointAndEnd(MapFile& file, const std::string& longitude, const std::string& latitude) {
  file.Line(6, "<Point>");
  file.Line(9, "<coordinates>" + longitude + "," + latitude + ",0</coordinates>");
  file.Line(6, "</Point>");
  file.Line(3, "</Placemark>");
}

}  // namespace GoogleEarth
