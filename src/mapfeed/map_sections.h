#pragma once
// The sections of the two map documents, in the order they are written: head, styles,
// incidents, stations, resources (local document only), lightning. Each placemark section
// runs its query on the open database of |session| and writes one placemark per row that
// has a position a map can show.

#include <cstdint>
#include <string>

#include "common/status.h"
#include "mapfeed/google_earth.h"
#include "mapfeed/map_file.h"
#include "mapfeed/map_session.h"
#include "mapfeed/section_memo.h"

namespace GoogleEarth {

enum class MapKind { kIncidentMap, kLocalMap };

// True when a map can show the position: latitude within -90..90, longitude within
// -180..180.
bool OnEarth(double latitude, double longitude);

// The declaration, the kml and Document start and the head's name and description.
void WriteHead(MapFile& file, const std::string& center_id, const std::string& unit_name);
// The station and lightning styles, and for the local document the two resource styles.
void WriteStyles(MapFile& file, MapKind kind, const std::string& map_service_address);

// The placemark's point and its end: <Point>, the coordinates line, </Point>, </Placemark>.
// |longitude| and |latitude| are written as given (already as text, escaped).
void WritePointAndEnd(MapFile& file, const std::string& longitude, const std::string& latitude);

// A latitude field's text for the coordinates line: as stored when it is a plain number (a
// sign, digits, a decimal point, an exponent), else |value|, the number read from it. Other
// text, with blanks or commas, would add points or an altitude to the placemark.
std::string StoredLatitude(const std::string& stored, double value);

// What a section read by |sql| is made from, for |memo|: the statement, the date form and
// the state of the database the session reached; empty (nothing kept) with no state.
std::string SectionSource(MapSession& session, const MapPlace& place, const std::string& sql);

// Incidents by |selection| (1 the last four days, 2 open, other all), none when |vt_map| is
// 0, newest first. Taken from |memo|, when given, when it holds the same section.
vantrel::Status WriteIncidents(MapFile& file, MapSession& session, const MapPlace& place,
                               std::int16_t selection, std::int32_t vt_map, SectionMemo* memo);
// Stations marked EarthUse, when table IDL has a field of exactly that name, east of
// |lon_threshold| degrees of (western) longitude.
vantrel::Status WriteStations(MapFile& file, MapSession& session, const MapPlace& place,
                              double lon_threshold);
// Resources on the map, each at its incident, at its own position or at its station.
vantrel::Status WriteResources(MapFile& file, MapSession& session, const MapPlace& place);
// Lightning strikes from midnight |vt_days| days ago; none when |vt_days| is 0 or less.
// Taken from |memo|, when given, when it holds the same section.
vantrel::Status WriteLightning(MapFile& file, MapSession& session, const MapPlace& place,
                               std::int32_t vt_days, SectionMemo* memo);

}  // namespace GoogleEarth
