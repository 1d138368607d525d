// The incident map and the local map document, compared whole on written fixtures, and
// every document read back by GDAL and checked against the KML 2.2 schema.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <tuple>

#include "mapfeed/earth_writers.h"
#include "mapfeed/google_earth.h"
#include "support/cut_short_db.h"
#include "support/map_fixture.h"

namespace GoogleEarth {
namespace {

using vantrel::test_support::Crlf;
using vantrel::test_support::ExpectedHead;
using vantrel::test_support::kExpectedEnd;
using vantrel::test_support::kNull;
using vantrel::test_support::MapFixture;
using vantrel::test_support::MapRig;
using vantrel::test_support::OutsideReaders;
using vantrel::test_support::Text;
using vantrel::DateTime;
using vantrel::ErrorCode;
using vantrel::Status;

// Turns the number into a std::int64_t first, so the Value is made from that integer type whatever
// type the literal had.
jet_writer::Value Long(std::int64_t n) { return n; }

// Also closes the placemark. The mark builders below therefore open a <Placemark> and must end
// with this text.
std::string Point(const std::string& coordinates) {
  return "      <Point>\n         <coordinates>" + coordinates +
         "</coordinates>\n      </Point>\n   </Placemark>\n";
}

// The arguments go in as they are, without escaping, so a case has to spell out the escaped form
// it expects. The continuation lines carry the 19 blanks that the writer puts before the type and
// the place.
std::string IncidentMark(const std::string& name, const std::string& first, const std::string& type,
                         const std::string& where, const std::string& coordinates) {
  return "   <Placemark>\n      <name>" + name + "</name>\n      <description><![CDATA[" + first +
         "\n                   " + type + "\n                   " + where +
         "\n      ]]></description>\n" + Point(coordinates);
}

// A fixture incident as MapFixture::Incident writes it.
std::string Incident(int id, const std::string& coordinates,
                     const std::string& date = "03/06/2026 10:30") {
  const std::string n = std::to_string(id);
  // The two blanks stand for an empty Location and an empty WebComment: the writer joins them with
  // two blanks even when neither holds text.
  return IncidentMark("KXA-26-" + n, "Incident " + n + " " + date, "Wildland Fire", "  ",
                      coordinates);
}

// As with the incidents, |describe| and |comment| are expected text and must already be escaped.
// The description is plain element text here, not a CDATA section.
std::string StationMark(const std::string& code, const std::string& describe,
                        const std::string& comment, const std::string& coordinates) {
  return "   <Placemark>\n      <name>" + code + "</name>\n      <description>" + describe +
         "\n                   " + comment +
         "\n      </description>\n      <styleUrl>#stationStyle</styleUrl>\n" + Point(coordinates);
}

// The texts follow from the id, as the fixture fills them in when a case gives no fields of its
// own: station 1 is ST1, "Station 1" and "Comment 1".
std::string Station(int id, const std::string& coordinates) {
  const std::string n = std::to_string(id);
  return StationMark("ST" + n, "Station " + n, "Comment " + n, coordinates);
}

// |on| picks the style. The cases below expect the "on" style for a resource at its incident or
// its own position and the "off" style for one placed at its station. |line| is the second
// description line, which says where the resource is.
std::string ResourceMark(const std::string& code, const std::string& line, bool on,
                         const std::string& coordinates) {
  return "   <Placemark>\n      <name>" + code + "</name>\n      <description>Engines " + code +
         "\n                   " + line + "\n      </description>\n      <styleUrl>#" +
         (on ? "resourceOnStyle" : "resourceOffStyle") + "</styleUrl>\n" + Point(coordinates);
}

// A strike has no name element, so the placemark begins with its description. |date| is text in
// the general date form the rig is set to.
std::string StrikeMark(const std::string& polarity, const std::string& date,
                       const std::string& coordinates) {
  return "   <Placemark>\n      <description>Polarity: " + polarity +
         "\n                   Date: " + date +
         "\n      </description>\n      <styleUrl>#LightningStyle</styleUrl>\n" +
         Point(coordinates);
}

// Steps over each match by its length, so matches do not overlap. |what| must not be empty, since
// the search would then stay at the same place for ever.
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++n;
  return n;
}

// The status of one build together with what that build left in a new MapShared. Empty fields
// therefore mean that this build did not set them.
struct Built {
  Status status;
  MapShared shared;
};

// The default selection, 2, takes the open incidents, which is what fixture incidents are unless a
// case changes their status.
Built BuildFile(MapRig& rig, std::int16_t selection = 2) {
  Built b;
  b.status = BuildEarthFile(rig.Place(), selection, b.shared);
  return b;
}

Built BuildLocal(MapRig& rig, std::int16_t selection = 2) {
  Built b;
  b.status = BuildEarthLocal(rig.Place(), selection, b.shared);
  return b;
}

// Compares the documents byte for byte and also has them read by outside programs. The readers
// belong to the fixture, so TearDown can still report a missing one after the comparisons have
// run.
class BuildEarthTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The skip comes at the end so that the comparisons are made even without the outside readers.
    // HasFailure keeps a failed comparison from being reported as a mere skip.
    if (!readers_.Missing().empty() && !HasFailure()) GTEST_SKIP() << readers_.Missing();
  }

  // Builds both documents of |fixture| with |selection| and compares them with the head,
  // |incident_map| (the placemarks of the incident map) and the end, and with the local
  // head, |local| (none: the same placemarks) and the end; both are read back.
  void ExpectDocuments(const MapFixture& fixture, std::int16_t selection,
                       const std::string& incident_map, const std::optional<std::string>& local,
                       const char* file = "Korvex_ABC.kml",
                       const char* local_file = "Korvex_Local_ABC.kml",
                       const std::string& head_center = "ABC") {
    // One rig serves both builds, so the second runs in a folder that already holds the first
    // document.
    MapRig rig(fixture);
    const Built built = BuildFile(rig, selection);
    ASSERT_TRUE(built.status.ok()) << built.status.message();
    EXPECT_EQ(file, built.shared.MapFileName);
    EXPECT_EQ("https://feed.example.test/", built.shared.MapServerBase);
    // Put together with plain line feeds; Crlf then converts it to the line ends the documents are
    // written with.
    const std::string want =
        ExpectedHead(false, head_center) + incident_map + std::string(kExpectedEnd);
    EXPECT_EQ(Crlf(want), rig.Read(file));
    // The number of placemarks comes from the expected text, not from the file, so the outside
    // reader is held to what the case asks for.
    readers_.Check(rig.Path(file), Count(want, "<Placemark>"));

    const Built built_local = BuildLocal(rig, selection);
    ASSERT_TRUE(built_local.status.ok()) << built_local.status.message();
    EXPECT_EQ(local_file, built_local.shared.MapFileName);
    // Without |local| the same placemarks are expected under the local head, which differs because
    // it carries the resource styles too.
    const std::string want_local =
        ExpectedHead(true, head_center) + local.value_or(incident_map) + std::string(kExpectedEnd);
    EXPECT_EQ(Crlf(want_local), rig.Read(local_file));
    readers_.Check(rig.Path(local_file), Count(want_local, "<Placemark>"));
    // The complete list of files shows that no partly written document stays beside the finished
    // ones. It is sorted because the order of the two names depends on the centre code.
    std::vector<std::string> files = {"Korvex.mdb", file, local_file};
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, rig.Files());
  }

  OutsideReaders readers_;
};

// The expected document is written out in full here, independent of the builders above, so an
// error shared by the writer and those builders would still show.
TEST_F(BuildEarthTest, TheLocalDocumentInFull) {
  MapFixture f;
  f.Param("VTDays", 1.0, kNull);
  // The position reads 120 + 15/60 + 30/3600 = 120.258333 degrees. The incident's own placemark
  // rounds it to 120.2583, while the resource at the same incident is written with
  // -120.258333333333.
  f.Incident(1, Text("45 30"), Text("120 15 30"),
             {{"IncidentName", Text("Cedar Ridge")},
              {"Location", Text("Hwy 12 mile 4")},
              {"WebComment", Text("Hoses & pumps")}});
  f.Station(1, Text("46"), Text("118"), {{"Describe", Text("Fire & Rescue")}});
  // The engine belongs to station 1, has status 2 and is assigned to incident 1. It has no
  // position of its own, so it can get the incident's coordinates from nowhere but the incident.
  f.Resource("E12", 1, 2, Long(1), kNull, kNull);
  f.Strike(DateTime{2026, 3, 7, 9, 15, 0}, Text("44.125"), Text("119.5"));
  MapRig rig(f);
  const Built built = BuildLocal(rig);
  ASSERT_TRUE(built.status.ok()) << built.status.message();
  const char* kWant = R"kml(<?xml version='1.0' encoding='UTF-8'?>
<kml xmlns='http://earth.google.com/kml/2.2'>
<Document>
   <Name>Korvex</Name>
   <Description>Open Korvex Incidents for ABC: Ridge County Fire</Description>
   <Style id='stationStyle'>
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
   <Style id='resourceOffStyle'>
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
   <Placemark>
      <name>KXA-26-1</name>
      <description><![CDATA[Cedar Ridge 03/06/2026 10:30
                   Wildland Fire
                   Hwy 12 mile 4  Hoses & pumps
      ]]></description>
      <Point>
         <coordinates>-120.2583,45.5,0</coordinates>
      </Point>
   </Placemark>
   <Placemark>
      <name>ST1</name>
      <description>Fire &amp; Rescue
                   Comment 1
      </description>
      <styleUrl>#stationStyle</styleUrl>
      <Point>
         <coordinates>-118,46,0</coordinates>
      </Point>
   </Placemark>
   <Placemark>
      <name>E12</name>
      <description>Engines E12
                   ENR KXA-2026-26-1 Cedar Ridge
      </description>
      <styleUrl>#resourceOnStyle</styleUrl>
      <Point>
         <coordinates>-120.258333333333,45.5,0</coordinates>
      </Point>
   </Placemark>
   <Placemark>
      <description>Polarity: +
                   Date: 3/7/2026 9:15:00 AM
      </description>
      <styleUrl>#LightningStyle</styleUrl>
      <Point>
         <coordinates>-119.5,44.125,0</coordinates>
      </Point>
   </Placemark>
</Document>
</kml>
)kml";
  EXPECT_EQ(Crlf(kWant), rig.Read("Korvex_Local_ABC.kml"));
  // One placemark of each kind: incident, station, resource and strike.
  readers_.Check(rig.Path("Korvex_Local_ABC.kml"), 4);
}

// A fixture change with the placemarks it should lead to. |local| is filled in where the local
// document differs from the incident map.
struct Case {
  const char* what;
  std::function<void(MapFixture&)> fill;
  std::string incident_map;               // placemarks of the incident map document
  std::optional<std::string> local = {};  // of the local document; none: the same
  std::int16_t selection = 2;
};

// Every row is built as both documents. Where a limit is tested, the rows hold values on it and
// just past it, because the writers compare with a strict greater-than.
TEST_F(BuildEarthTest, PlacemarksOfBothDocuments) {
  const std::string station_1 = Station(1, "-118,46,0");
  const std::string strike = StrikeMark("+", "3/7/2026 9:15:00 AM", "-119.5,44.125,0");
  const std::string resource_at_incident =
      ResourceMark("E1", "ENR KXA-2026-26-1 Incident 1", true, "-120.5,45.25,0");
  const Case kCases[] = {
      {"no rows anywhere", [](MapFixture&) {}, ""},
      {"VTMap 0 hides the incidents, not the stations and strikes",
       [](MapFixture& f) {
         // VTMap acts on the incident query alone. The station and the strike must still come out,
         // in that order.
         f.Param("VTMap", 0.0, kNull);
         f.Param("VTDays", 1.0, kNull);
         f.Incident(1, Text("45"), Text("120"));
         f.Station(1, Text("46"), Text("118"));
         f.Strike(DateTime{2026, 3, 7, 9, 15, 0}, Text("44.125"), Text("119.5"));
       },
       station_1 + strike},
      {"VTMap missing hides the incidents",
       [](MapFixture& f) {
         // A parameter that is not there has to act like 0 and not fail the build.
         f.DropParam("VTMap");
         f.Incident(1, Text("45"), Text("120"));
       },
       ""},
      {"ActualLat 9.9 places the incident by Lat and Lon",
       [](MapFixture& f) {
         // The corrected position counts when both of its numbers are at least 10. 9.9 fails that,
         // so the good ActualLon of 121 is passed over as well and the pair 45, 120 is used.
         f.Incident(1, Text("45"), Text("120"),
                    {{"ActualLat", Text("9.9")}, {"ActualLon", Text("121")}});
       },
       Incident(1, "-120,45,0")},
      {"ActualLat and ActualLon of 10 and more win",
       [](MapFixture& f) {
         // Both numbers are 10 or more, so the pair replaces Lat and Lon together.
         f.Incident(1, Text("45"), Text("120"),
                    {{"ActualLat", Text("46.25")}, {"ActualLon", Text("121.5")}});
       },
       Incident(1, "-121.5,46.25,0")},
      {"degrees, minutes and seconds, rounded to four places",
       [](MapFixture& f) { f.Incident(1, Text("45 30"), Text("120 15 30")); },
       Incident(1, "-120.2583,45.5,0")},
      {"latitude 20 and longitude 40 are left out, a little more is not",
       [](MapFixture& f) {
         // The first row fails on latitude 20. The second has an absolute longitude of exactly 40
         // and fails on that. The third shows that a difference of 0.0001 survives the rounding to
         // four places and the change to a float.
         f.Incident(1, Text("20"), Text("120"));
         f.Incident(2, Text("45"), Text("-40"));
         f.Incident(3, Text("20.0001"), Text("40.0001"));
       },
       Incident(3, "-40.0001,20.0001,0")},
      {"an incident longitude stored negative is written; a station's or strike's is not",
       [](MapFixture& f) {
         // The incident writer takes the absolute longitude before it tests the limit. For a
         // station or a strike the stored sign counts, and -118 and -119 do not exceed the limit.
         f.Param("VTDays", 1.0, kNull);
         f.Incident(1, Text("45"), Text("-120.5"));
         f.Station(1, Text("46"), Text("-118"));
         f.Strike(DateTime{2026, 3, 7, 9, 15, 0}, Text("44"), Text("-119"));
       },
       Incident(1, "-120.5,45,0")},
      {"a negative latitude is left out",
       [](MapFixture& f) {
         // No writer drops the sign of a latitude, so all three rows fall below the limit of 20.
         f.Param("VTDays", 1.0, kNull);
         f.Incident(1, Text("-45"), Text("120"));
         f.Station(1, Text("-46"), Text("118"));
         f.Strike(DateTime{2026, 3, 7, 9, 15, 0}, Text("-44"), Text("119"));
       },
       ""},
      {"station thresholds: 20 and 40, in the local document 20 and 30",
       [](MapFixture& f) {
         // Longitude 35 passes the limit of 30 but not 40, and longitude 40 is not above 40, so
         // stations 1 and 4 appear in the local document alone. Station 2 fails on latitude 20 and
         // station 3 on longitude 30 in both documents.
         f.Station(1, Text("46"), Text("35"));
         f.Station(2, Text("20"), Text("118"));
         f.Station(3, Text("46"), Text("30"));
         f.Station(4, Text("46"), Text("40"));
       },
       "", Station(1, "-35,46,0") + Station(4, "-40,46,0")},
      {"stations not for the map are left out, and come in IDLCode order",
       [](MapFixture& f) {
         // Station 2 is stored before station 1, so the expected order cannot come from the order
         // of storage. Station 3 has a good position and is missing for its EarthUse alone.
         f.Station(2, Text("47"), Text("117"));
         f.Station(1, Text("46"), Text("118"));
         f.Station(3, Text("48"), Text("116"), {{"EarthUse", false}});
       },
       station_1 + Station(2, "-117,47,0")},
      {"the station's Lat is written as stored",
       [](MapFixture& f) { f.Station(1, Text("46.50"), Text("118.250")); },
       Station(1, "-118.25,46.50,0")},
      {"an ampersand in element text and in CDATA",
       [](MapFixture& f) {
         // The same characters are expected in two forms: the ampersand stays as it is inside the
         // incident's CDATA description, while the incident's name and the station's texts are
         // escaped. The double quotes are kept.
         f.Incident(1, Text("45"), Text("120"),
                    {{"WebComment", Text("Hoses & pumps")}, {"IncidentNum", Text("26<1>")}});
         f.Station(1, Text("46"), Text("118"),
                   {{"Describe", Text("Fire & Rescue")}, {"Comment", Text("\"Gate\" <4>")}});
       },
       IncidentMark("KXA-26&lt;1&gt;", "Incident 1 03/06/2026 10:30", "Wildland Fire",
                    "  Hoses & pumps", "-120,45,0") +
           StationMark("ST1", "Fire &amp; Rescue", "\"Gate\" &lt;4&gt;", "-118,46,0")},
      {"VTDays 0: no strikes",
       [](MapFixture& f) {
         // The strike is from the rig's own day, so nothing but VTDays can keep it out.
         f.Param("VTDays", 0.0, kNull);
         f.Strike(DateTime{2026, 3, 7, 9, 15, 0}, Text("44"), Text("119"));
       },
       ""},
      {"VTDays negative: no strikes",
       [](MapFixture& f) {
         // A negative number would move the start of the window into the future if it reached the
         // date calculation; the section ends before that.
         f.Param("VTDays", -3.0, kNull);
         f.Strike(DateTime{2026, 3, 7, 9, 15, 0}, Text("44"), Text("119"));
       },
       ""},
      {"VTDays 2: strikes from midnight two days ago, dates in the general form",
       [](MapFixture& f) {
         // On 7 March the window opens on 5 March at 00:00. The strike a minute earlier is out and
         // the one at that moment is in. Its date has no time part, because the general form
         // leaves out midnight.
         f.Param("VTDays", 2.0, kNull);
         f.Strike(DateTime{2026, 3, 4, 23, 59, 0}, Text("44"), Text("119"));
         f.Strike(DateTime{2026, 3, 5, 0, 0, 0}, Text("44.5"), Text("119.5"),
                  {{"Polarity", Text("-")}});
         // This strike and the next lie inside the window and fail on position, with latitude
         // exactly 20 and longitude exactly 40. The last one passes both limits.
         f.Strike(DateTime{2026, 3, 6, 16, 7, 0}, Text("20"), Text("119"));
         f.Strike(DateTime{2026, 3, 6, 16, 7, 0}, Text("45"), Text("40"));
         f.Strike(DateTime{2026, 3, 6, 16, 7, 0}, Text("45"), Text("120"));
       },
       StrikeMark("-", "3/5/2026", "-119.5,44.5,0") +
           StrikeMark("+", "3/6/2026 4:07:00 PM", "-120,45,0")},
      {"law enforcement and hidden incidents are never on the map",
       [](MapFixture& f) {
         // Each row breaks one condition of the incident query and is otherwise fit to be shown:
         // type 9 in the first, NoVellComm in the second.
         f.Incident(1, Text("45"), Text("120"), {{"IncidentTypeID", Long(9)}});
         f.Incident(2, Text("45"), Text("120"), {{"NoVellComm", true}});
       },
       ""},
  };
  // Each case gets a new fixture, so no row or parameter carries over to the next.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    MapFixture fixture;
    c.fill(fixture);
    ExpectDocuments(fixture, c.selection, c.incident_map, c.local);
  }
}

TEST_F(BuildEarthTest, TheSelectionChoosesTheIncidentsNewestFirst) {
  // Today is 7 March 2026: the last four days start at 3 March 00:00.
  const auto fill = [](MapFixture& f) {
    // Incidents 1 and 3 lie on either side of the strict date comparison: 00:00 on 3 March is out
    // for selection 1 and 00:01 is in. Both have status 2, so selection 2 takes neither.
    f.Incident(1, Text("45"), Text("120"),
               {{"IncidentStatusID", Long(2)}, {"IncidentDate", DateTime{2026, 3, 3, 0, 0, 0}}});
    f.Incident(2, Text("45"), Text("121"), {{"IncidentDate", DateTime{2026, 3, 6, 8, 0, 0}}});
    f.Incident(3, Text("45"), Text("122"),
               {{"IncidentStatusID", Long(2)}, {"IncidentDate", DateTime{2026, 3, 3, 0, 1, 0}}});
    // Apart from its status this incident would be listed; at -1 it must be missing whatever the
    // selection is.
    f.Incident(4, Text("45"), Text("123"), {{"IncidentDate", DateTime{2026, 1, 2, 9, 0, 0}}});
    f.Incident(5, Text("45"), Text("124"), {{"IncidentStatusID", Long(-1)}});
    // Resources are not selected by it.
    f.Station(1, kNull, kNull, {{"EarthUse", false}});
    // The engine is at incident 1, which selections 1 and 2 leave out. Its placemark must be in
    // the local document all the same.
    f.Resource("E1", 1, 2, Long(1), kNull, kNull);
  };
  const std::string i1 = Incident(1, "-120,45,0", "03/03/2026 00:00");
  const std::string i2 = Incident(2, "-121,45,0", "03/06/2026 08:00");
  const std::string i3 = Incident(3, "-122,45,0", "03/03/2026 00:01");
  const std::string i4 = Incident(4, "-123,45,0", "01/02/2026 09:00");
  // The incident number and name show that the incident is looked up for the resource, not taken
  // from the incidents already written.
  const std::string e1 = ResourceMark("E1", "ENR KXA-2026-26-1 Incident 1", true, "-120,45,0");
  struct Selected {
    std::int16_t selection;
    std::string incidents;
  };
  // Newest first means 2 (6 March), 3 (3 March 00:01), 1 (3 March 00:00) and 4 (2 January).
  // Selection 1 keeps the recent ones, 2 those with status 1, and 3, 0 and -1 all stand for "any
  // other value".
  const Selected kCases[] = {{1, i2 + i3},
                             {2, i2 + i4},
                             {3, i2 + i3 + i1 + i4},
                             {0, i2 + i3 + i1 + i4},
                             {-1, i2 + i3 + i1 + i4}};
  for (const Selected& c : kCases) {
    SCOPED_TRACE(c.selection);
    MapFixture fixture;
    fill(fixture);
    ExpectDocuments(fixture, c.selection, c.incidents, c.incidents + e1);
  }
}

// A resource is placed at its incident, else at its own position, else at its station, and is left
// out when none of them serves. The cases take away one source after another and check both the
// coordinates and the line that names the source.
TEST_F(BuildEarthTest, ResourcesAtTheirIncidentOwnPositionOrStation) {
  // Station 1 has a position; station 2 has none.
  const auto stations = [](MapFixture& f) {
    // EarthUse is false so that the stations write no placemark themselves, yet they can still
    // lend their position to a resource.
    f.Station(1, Text("46"), Text("118"), {{"EarthUse", false}});
    f.Station(2, kNull, kNull, {{"EarthUse", false}});
  };
  const std::string at_own = "ENR at field lat/lon.";
  const std::string at_station = "ENR at ST1 Station 1";
  struct Source {
    const char* what;
    std::function<void(MapFixture&)> fill;
    std::string resources;
  };
  const Source kCases[] = {
      {"at its incident, read as degrees, minutes and seconds without rounding",
       [](MapFixture& f) {
         // The resource also has a usable position of its own, 44 and 121. The incident has to win
         // over it.
         f.Incident(1, Text("45 30"), Text("120 15 30"));
         f.Resource("E1", 1, 2, Long(1), Text("44"), Text("121"));
       },
       ResourceMark("E1", "ENR KXA-2026-26-1 Incident 1", true, "-120.258333333333,45.5,0")},
      {"at its incident's corrected position when both ActualLat and ActualLon are set",
       [](MapFixture& f) {
         // The corrected longitude is stored as -120.375 and must come out with a single minus
         // sign.
         f.Incident(1, Text("45"), Text("120"),
                    {{"ActualLat", Text("45.125")}, {"ActualLon", Text("-120.375")}});
         f.Resource("E1", 1, 2, Long(1), kNull, kNull);
       },
       ResourceMark("E1", "ENR KXA-2026-26-1 Incident 1", true, "-120.375,45.125,0")},
      {"ActualLon 0: at the incident's Lat and Lon",
       [](MapFixture& f) {
         // One zero makes the corrected pair unusable, so neither half is taken and the incident's
         // 45 and 120 are used.
         f.Incident(1, Text("45"), Text("120"),
                    {{"ActualLat", Text("45.125")}, {"ActualLon", Text("0")}});
         f.Resource("E1", 1, 2, Long(1), kNull, kNull);
       },
       ResourceMark("E1", "ENR KXA-2026-26-1 Incident 1", true, "-120,45,0")},
      {"an incident at 0, 0 passes on to the own position",
       [](MapFixture& f) {
         // Zeros stand for no position here: the incident exists, but it does not supply a place.
         f.Incident(1, Text("0"), Text("0"));
         f.Resource("E1", 1, 2, Long(1), Text("44.25"), Text("121.5"));
       },
       ResourceMark("E1", at_own, true, "-121.5,44.25,0")},
      {"an incident without a position passes on to the station",
       [](MapFixture& f) {
         // Both earlier sources drop out, the incident's position because it is null and the
         // resource's own because it is 0, 0.
         f.Incident(1, kNull, kNull);
         f.Resource("E1", 1, 2, Long(1), Text("0"), Text("0"));
       },
       ResourceMark("E1", at_station, false, "-118,46,0")},
      {"an incident that is gone passes on",
       [](MapFixture& f) { f.Resource("E1", 1, 2, Long(7), Text("44.25"), Text("121.5")); },
       ResourceMark("E1", at_own, true, "-121.5,44.25,0")},
      {"no incident, no own position: at the station, off duty",
       [](MapFixture& f) { f.Resource("E1", 1, 1, Long(0), kNull, kNull); },
       ResourceMark("E1", "AVL at ST1 Station 1", false, "-118,46,0")},
      {"own latitude 0 passes on to the station",
       [](MapFixture& f) { f.Resource("E1", 1, 2, kNull, Text("0"), Text("121.5")); },
       ResourceMark("E1", at_station, false, "-118,46,0")},
      {"nowhere at all: no placemark",
       [](MapFixture& f) { f.Resource("E1", 2, 2, kNull, kNull, kNull); }, ""},
      {"an own longitude stored negative stays negative; a negative latitude is kept",
       [](MapFixture& f) { f.Resource("E1", 2, 2, kNull, Text("-33.5"), Text("-70.25")); },
       ResourceMark("E1", at_own, true, "-70.25,-33.5,0")},
      {"not on the map, out of service, off, returned: never written",
       [](MapFixture& f) {
         // Each row has a good position of its own, so it is the OnMap field or the status 6, 20
         // or 25 that keeps it off the map.
         f.Resource("E1", 1, 2, kNull, Text("44"), Text("121"), {{"OnMap", false}});
         f.Resource("E2", 1, 6, kNull, Text("44"), Text("121"));
         f.Resource("E3", 1, 20, kNull, Text("44"), Text("121"));
         f.Resource("E4", 1, 25, kNull, Text("44"), Text("121"));
       },
       ""},
      {"no matching station, dispatch group or status: never written",
       [](MapFixture& f) {
         // The three rows refer to a station, a dispatch group and a status that the fixture does
         // not hold. A missing partner drops the resource even though its own position is good.
         f.Resource("E1", 9, 2, kNull, Text("44"), Text("121"));
         f.Resource("E2", 1, 2, kNull, Text("44"), Text("121"), {{"CDPGroupID", Long(5)}});
         f.Resource("E3", 1, 3, kNull, Text("44"), Text("121"));
       },
       ""},
      {"a law enforcement incident is named in the local document",
       [](MapFixture& f) {
         // Type 9 keeps this incident out of the incident section, but the local document still
         // gives its number and name in the resource's description.
         f.Incident(1, Text("45"), Text("120"),
                    {{"IncidentTypeID", Long(9)}, {"IncidentName", Text("Suspect vehicle")}});
         f.Resource("E1", 1, 2, Long(1), kNull, kNull);
       },
       ResourceMark("E1", "ENR KXA-2026-26-1 Suspect vehicle", true, "-120,45,0")},
      {"resources in the order of the result, several at one incident",
       [](MapFixture& f) {
         // The incident is not open and VTMap is 0, yet both engines are placed at it. Two
         // resources at one incident each get a placemark of their own.
         f.Incident(1, Text("45"), Text("120"), {{"IncidentStatusID", Long(2)}});
         f.Resource("E1", 1, 2, Long(1), kNull, kNull);
         f.Resource("E2", 1, 2, Long(1), kNull, kNull);
         f.Resource("M3", 1, 2, kNull, Text("44.5"), Text("121"));
       },
       ResourceMark("E1", "ENR KXA-2026-26-1 Incident 1", true, "-120,45,0") +
           ResourceMark("E2", "ENR KXA-2026-26-1 Incident 1", true, "-120,45,0") +
           ResourceMark("M3", at_own, true, "-121,44.5,0")},
  };
  for (const Source& c : kCases) {
    SCOPED_TRACE(c.what);
    MapFixture fixture;
    fixture.Param("VTMap", 0.0, kNull);  // resources at incidents are placed all the same
    stations(fixture);
    c.fill(fixture);
    // The incident map is expected to be empty in every case, since resources belong to the local
    // document only.
    ExpectDocuments(fixture, 2, "", c.resources);
  }
}

TEST_F(BuildEarthTest, TextThatWouldBreakTheDocument) {
  const Case kCases[] = {
      {"]]> in the texts of an incident's description",
       [](MapFixture& f) {
         // The description of an incident's type is database text too, so this case needs a type
         // of its own with the end mark in it.
         f.Row("IncidentType", {{"IncidentTypeID", Long(3)}, {"Describe", Text("Type]]>3")}});
         // Name, place and comment each contain "]]>", and the comment is nothing else. Every one
         // of them must be split, or the description would end too early.
         f.Incident(1, Text("45"), Text("120"),
                    {{"IncidentTypeID", Long(3)},
                     {"IncidentName", Text("Ridge ]]> Fire")},
                     {"Location", Text("a]]>b")},
                     {"WebComment", Text("]]>")}});
       },
       IncidentMark("KXA-26-1", "Ridge ]]]]><![CDATA[> Fire 03/06/2026 10:30",
                    "Type]]]]><![CDATA[>3", "a]]]]><![CDATA[>b  ]]]]><![CDATA[>", "-120,45,0")},
      {"characters XML does not allow, inside CDATA and out",
       [](MapFixture& f) {
         // The characters are simply dropped, without a blank in their place: "a", 0x1F and "z"
         // become "az". The incident's texts go into CDATA, the station's and the resource's into
         // element text.
         f.Incident(1, Text("45"), Text("120"),
                    {{"IncidentName", Text("Ridge\x01 Fire\x0B")}, {"WebComment", Text("a\x1Fz")}});
         f.Station(1, Text("46"), Text("118"),
                   {{"Describe", Text("St\x02"
                                      "ation \xEF\xBF\xBE"
                                      "1")}});
         f.Resource(
             "E\x07"
             "1",
             1, 2, kNull, Text("44"), Text("121"));
       },
       IncidentMark("KXA-26-1", "Ridge Fire 03/06/2026 10:30", "Wildland Fire", "  az",
                    "-120,45,0") +
           Station(1, "-118,46,0")},
      {"a Lat that would add a point or an altitude is written as its number",
       [](MapFixture& f) {
         // "46 -10,10" and "44.125,99" are not single numbers, so the number read from their start
         // is written. "4.7e1" is one number and stays as stored, although it means 47. The blank
         // before 48 is not carried into the coordinates.
         f.Param("VTDays", 1.0, kNull);
         f.Station(1, Text("46 -10,10"), Text("118"));
         f.Station(2, Text("4.7e1"), Text("117"));
         f.Station(3, Text(" 48"), Text("116"));
         f.Strike(DateTime{2026, 3, 7, 9, 15, 0}, Text("44.125,99"), Text("119.5"));
       },
       Station(1, "-118,46,0") + Station(2, "-117,4.7e1,0") + Station(3, "-116,48,0") +
           StrikeMark("+", "3/7/2026 9:15:00 AM", "-119.5,44.125,0")},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    MapFixture fixture;
    c.fill(fixture);
    // Only the second case stores a resource, and it is recognised by the first word of its name.
    // Renaming that case means changing this condition too.
    const std::string resource =
        std::string(c.what).starts_with("characters")
            ? ResourceMark("E1", "ENR at field lat/lon.", true, "-121,44,0")
            : std::string();
    ExpectDocuments(fixture, 2, c.incident_map, c.incident_map + resource);
  }
}

// Latitudes beyond 90 and longitudes beyond 180 pass the lower limits, so they have to be stopped
// by a check of their own.
TEST_F(BuildEarthTest, PositionsNoMapCanShowAreNeverWritten) {
  MapFixture f;
  f.Param("VTDays", 1.0, kNull);
  // Incident 1 has a latitude that is too large and incident 2 a longitude that is too large.
  // Incident 3 is the counterpart: "120 15" is read as degrees and minutes and gives 120.25, which
  // is fine.
  f.Incident(1, Text("95"), Text("120"));
  f.Incident(2, Text("45"), Text("190"));
  f.Incident(3, Text("45"), Text("120 15"));
  // "118 30" reads 11830 by its leading number.
  f.Station(1, Text("46"), Text("118 30"));
  // Latitude 91 also makes this station useless as a position for a resource, which E3 below
  // relies on.
  f.Station(2, Text("91"), Text("118"));
  f.Strike(DateTime{2026, 3, 7, 9, 15, 0}, Text("44"), Text("181"));
  // Each passes on to its next position source.
  f.Resource("E1", 1, 2, Long(1), Text("44"), Text("121"));
  // Incident 2 fails on longitude 190 and the resource's own position on 500, so it ends up at
  // station 3, which is given by its IDLID.
  f.Resource("E2", 1, 2, Long(2), Text("44"), Text("500"), {{"IDLID", Long(3)}});
  f.Station(3, Text("45.5"), Text("117.5"), {{"EarthUse", false}});
  // It has no incident, its own latitude is -91 and its station 2 lies at 91. With no source left
  // it gets no placemark.
  f.Resource("E3", 1, 2, kNull, Text("-91"), Text("121"), {{"IDLID", Long(2)}});
  ExpectDocuments(f, 2, Incident(3, "-120.25,45,0"),
                  Incident(3, "-120.25,45,0") +
                      ResourceMark("E1", "ENR at field lat/lon.", true, "-121,44,0") +
                      ResourceMark("E2", "ENR at ST3 Station 3", false, "-117.5,45.5,0"));
}

// With the field missing or spelled in another case the documents show no stations, but the build
// still succeeds. The resource at station 1 shows that the station's position can be read all the
// same.
TEST_F(BuildEarthTest, StationsNeedAFieldNamedExactlyEarthUse) {
  for (const char* variant : {"missing", "earthuse", "EARTHUSE"}) {
    SCOPED_TRACE(variant);
    MapFixture f;
    if (std::string(variant) == "missing") {
      f.DropColumn("IDL", "EarthUse");
      f.Station(1, Text("46"), Text("118"));
    } else {
      f.Station(1, Text("46"), Text("118"));
      // The station is added while the column still has its usual name, and the column is renamed
      // afterwards, so the row itself is the same in both spellings.
      f.RenameColumn("IDL", "EarthUse", variant);
    }
    f.Resource("E1", 1, 1, kNull, kNull, kNull);
    ExpectDocuments(f, 2, "", ResourceMark("E1", "AVL at ST1 Station 1", false, "-118,46,0"));
  }
}

// An empty CenterID gives way to UnitID. When both are empty the code is empty as well, and the
// documents are still written, as Korvex_.kml and Korvex_Local_.kml.
TEST_F(BuildEarthTest, TheDocumentsAreNamedWithTheSitesCentreCode) {
  struct Named {
    const char* center_id;
    const char* unit_id;
    const char* file;
    const char* local;
  };
  const Named kCases[] = {{"ABC", "RCF", "Korvex_ABC.kml", "Korvex_Local_ABC.kml"},
                          {"", "RCF", "Korvex_RCF.kml", "Korvex_Local_RCF.kml"},
                          {"", "", "Korvex_.kml", "Korvex_Local_.kml"}};
  for (const Named& c : kCases) {
    SCOPED_TRACE(c.file);
    MapFixture f;
    f.Param("CenterID", kNull, Text(c.center_id));
    f.Param("UnitID", kNull, Text(c.unit_id));
    // The head keeps CenterID.
    ExpectDocuments(f, 2, "", std::nullopt, c.file, c.local, c.center_id);
  }
}

TEST_F(BuildEarthTest, AFailedBuildLeavesThePreviousDocumentWhole) {
  MapFixture f;
  f.Incident(1, Text("45"), Text("120"));
  f.Param("VTDays", 1.0, kNull);
  // The strikes are read with SELECT *, so the statement itself is accepted and the failure comes
  // with the first row. By then the head and the incident are already written, which makes this a
  // failure in the middle of a document.
  f.DropColumn("Lightning", "Polarity");  // the strikes' query result lacks a field
  f.Strike(DateTime{2026, 3, 7, 9, 15, 0}, Text("44"), Text("119"));
  MapRig rig(f);
  const std::string previous = "<kml>previous, complete</kml>\r\n";
  vantrel::test_support::WriteFile(rig.Path("Korvex_ABC.kml"), previous);

  const Built built = BuildFile(rig);
  EXPECT_FALSE(built.status.ok());
  // The message has to name both the document and the field, since the status is all the caller
  // learns about the failure.
  EXPECT_NE(std::string::npos, built.status.message().find("Korvex_ABC.kml"))
      << built.status.message();
  EXPECT_NE(std::string::npos, built.status.message().find("Polarity")) << built.status.message();
  EXPECT_EQ(previous, rig.Read("Korvex_ABC.kml"));
  // The partly written document must be gone too, not just kept out of the target's place.
  EXPECT_EQ((std::vector<std::string>{"Korvex.mdb", "Korvex_ABC.kml"}), rig.Files());

  // A disk that fills up half-way.
  rig.files.fault = [](std::size_t written) {
    // The limit applies to the bytes written so far, so opening the file succeeds and a later
    // write fails.
    return written > 1200 ? Status(ErrorCode::kIo, "No space left on device") : Status::Ok();
  };
  const Built full = BuildLocal(rig);
  // The Polarity column is still missing in this database. The write error must be the one
  // reported, because BuildEarth looks at the file before it looks at the section's status.
  EXPECT_EQ(ErrorCode::kIo, full.status.code());
  EXPECT_NE(std::string::npos, full.status.message().find("Korvex_Local_ABC.kml"));
  EXPECT_NE(std::string::npos, full.status.message().find("No space left on device"));
  EXPECT_EQ((std::vector<std::string>{"Korvex.mdb", "Korvex_ABC.kml"}), rig.Files());
  // Both failed builds returned early; the database must be closed on those paths as well.
  EXPECT_FALSE(rig.db->IsOpen());
}

// A result that ends early because a step failed (memory ran out, say) is not the whole
// result: no document is made from it, and the one before stays as it was.
TEST_F(BuildEarthTest, AResultCutShortByAReadErrorMakesNoDocument) {
  MapFixture f;
  f.Param("VTDays", 1.0, kNull);
  f.Incident(1, Text("45"), Text("120"));
  f.Station(1, Text("46"), Text("118"));
  f.Resource("E1", 1, 1, Long(1), kNull, kNull);
  f.Strike(DateTime{2026, 3, 7, 9, 15, 0}, Text("44"), Text("119"));
  const std::string previous = "<kml>previous, complete</kml>\r\n";
  // Each text picks out one statement of the builds. Some of them are run for one document only,
  // which is why the cuts are counted per document below.
  for (const char* statement : {"FROM Incident, IncidentType", "FROM Lightning", "FROM IDL WHERE EarthUse",
                                "FROM Resource, CDPGroup", "FROM Incident WHERE IncidentID"}) {
    SCOPED_TRACE(statement);
    MapRig rig(f);
    vantrel::test_support::WriteFile(rig.Path("Korvex_ABC.kml"), previous);
    vantrel::test_support::WriteFile(rig.Path("Korvex_Local_ABC.kml"), previous);
    // With 0 rows let through, the result ends at once and looks like an empty table until its
    // read error is asked for.
    vantrel::test_support::CutShortDb cut(*rig.db, statement, 0);
    const MapPlace place{cut, rig.clock, rig.app_dir, "https://maps.example.test", "m/d/yyyy h:nn:ss AM/PM",
                         rig.files};
    MapShared shared;
    const Status file = BuildEarthFile(place, 2, shared);
    // The counter runs on over both builds, so the local document's share is the difference.
    const int cuts_of_file = cut.cuts();
    const Status local = BuildEarthLocal(place, 2, shared);
    const int cuts_of_local = cut.cuts() - cuts_of_file;
    // At least one cut must have happened. If a statement were reworded so that its text no longer
    // matched, the rest of the loop would otherwise pass without checking anything.
    EXPECT_LT(0, cuts_of_file + cuts_of_local);
    for (const auto& [built, cuts, name] : {std::tuple{file, cuts_of_file, "Korvex_ABC.kml"},
                                            std::tuple{local, cuts_of_local, "Korvex_Local_ABC.kml"}}) {
      SCOPED_TRACE(name);
      // A document that does not run the statement is not affected by the cut and has to be built
      // as usual.
      if (cuts == 0) {
        EXPECT_TRUE(built.ok()) << built.message();
        continue;
      }
      EXPECT_EQ(ErrorCode::kDatabase, built.code()) << built.message();
      EXPECT_NE(std::string::npos, built.message().find("out of memory (injected)")) << built.message();
      // The earlier content must be there unchanged, not replaced by a well-formed document that
      // lacks rows.
      EXPECT_EQ(previous, rig.Read(name));
    }
    EXPECT_EQ((std::vector<std::string>{"Korvex.mdb", "Korvex_ABC.kml", "Korvex_Local_ABC.kml"}), rig.Files());
  }
}

// Counts the reads of the incident and lightning statements of the map documents; nothing is
// cut unless a test arms |cut| for a short result.
struct CountedReads {
  // The two wrappers are chained: a statement goes through |incidents|, then |strikes|, then the
  // real database. With a limit of a million rows no fixture result is shortened, and cuts()
  // serves as a count of the matching statements.
  explicit CountedReads(vantrel::DispatchDb& db) : strikes(db, "FROM Lightning", 1000000),
                                                   incidents(strikes, "FROM Incident, IncidentType", 1000000) {}
  // Hands out the outer wrapper, so the writers' statements pass both counters. The object must
  // outlive the writers made from this place.
  MapPlace Place(MapRig& rig) {
    return MapPlace{incidents, rig.clock, rig.app_dir, "https://maps.example.test", "m/d/yyyy h:nn:ss AM/PM",
                    rig.files};
  }
  // Declared before |incidents| because members are initialised in this order and |incidents| is
  // constructed from it.
  vantrel::test_support::CutShortDb strikes;
  vantrel::test_support::CutShortDb incidents;
};

// Two incidents and two strikes of the last two days, and the two documents' placemarks.
MapFixture SharedSectionsFixture() {
  MapFixture f;
  // One day back from 7 March opens the window on 6 March, so both strikes are in. A day later it
  // opens on 7 March and the older one drops out.
  f.Param("VTDays", 1.0, kNull);
  f.Incident(1, Text("45"), Text("120"));
  f.Incident(2, Text("46"), Text("121"));
  f.Strike(DateTime{2026, 3, 7, 9, 15, 0}, Text("44"), Text("119"));
  f.Strike(DateTime{2026, 3, 6, 9, 15, 0}, Text("43"), Text("118"));
  return f;
}
// These constants are built from each other at start-up in the order they stand in, so
// kTodaysStrike has to come before kBothStrikes.
const std::string kBothIncidents = Incident(1, "-120,45,0") + Incident(2, "-121,46,0");
const std::string kTodaysStrike = StrikeMark("+", "3/7/2026 9:15:00 AM", "-119,44,0");
const std::string kBothStrikes = kTodaysStrike + StrikeMark("+", "3/6/2026 9:15:00 AM", "-118,43,0");

// In a cycle the incident map takes the incident and lightning sections the local document
// wrote just before, but only when they would be read again by the same statements from the
// same state of the database: a new state of the file, another day for the strikes' window
// or another date form makes them anew.
TEST_F(BuildEarthTest, TheIncidentMapTakesTheLocalDocumentsSectionsOnlyWhenTheyWouldBeTheSame) {
  const MapFixture f = SharedSectionsFixture();
  // A copy with one more incident. Writing it over the database gives the file a new state and
  // also makes a stale section visible in the text.
  MapFixture changed = f;
  changed.Incident(3, Text("47"), Text("122"));
  struct Case {
    const char* name;
    std::function<void(MapRig&, EarthWriters&)> between;  // the two documents
    std::string incidents;                                 // of the incident map
    std::string strikes;
    // Reads made by the incident map alone; those of the local document before it are subtracted.
    // 0 means that the section was taken over.
    int incident_reads;  // by the incident map
    int strike_reads;
  };
  // After a day the strikes are read again because their statement holds a date, while the
  // incidents for selection 2 have none in theirs and are still taken. A new date form causes both
  // to be read again, although the incidents' text does not change with it.
  const Case cases[] = {
      {"nothing changed", [](MapRig&, EarthWriters&) {}, kBothIncidents, kBothStrikes, 0, 0},
      {"the file changed",
       [&](MapRig& rig, EarthWriters&) {
         ASSERT_TRUE(jet_writer::WriteDatabase(changed.db, rig.Path("Korvex.mdb")).ok());
       },
       kBothIncidents + Incident(3, "-122,47,0"), kBothStrikes, 1, 1},
      {"a day later", [](MapRig& rig, EarthWriters&) { rig.clock.AdvanceSeconds(24 * 3600); },
       kBothIncidents, kTodaysStrike, 0, 1},
      {"another date form",
       [](MapRig& rig, EarthWriters& writers) {
         writers.Reconfigure(rig.app_dir, "https://maps.example.test", "dd.mm.yyyy hh:nn:ss");
       },
       kBothIncidents,
       StrikeMark("+", "07.03.2026 09:15:00", "-119,44,0") +
           StrikeMark("+", "06.03.2026 09:15:00", "-118,43,0"),
       1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapRig rig(f);
    CountedReads reads(*rig.db);
    EarthWriters writers(reads.Place(rig));
    // The local document comes first, as in a cycle, and leaves its two sections for the incident
    // map.
    ASSERT_TRUE(writers.BuildEarthLocal(2).ok());
    const int incidents_before = reads.incidents.cuts();
    const int strikes_before = reads.strikes.cuts();
    c.between(rig, writers);
    const Status built = writers.BuildEarthFile(2);
    ASSERT_TRUE(built.ok()) << built.message();
    EXPECT_EQ(c.incident_reads, reads.incidents.cuts() - incidents_before);
    EXPECT_EQ(c.strike_reads, reads.strikes.cuts() - strikes_before);
    // The text is checked as well as the counts, so a section taken wrongly would show even if the
    // number of reads were right.
    EXPECT_EQ(Crlf(ExpectedHead(false) + c.incidents + c.strikes + std::string(kExpectedEnd)),
              rig.Read("Korvex_ABC.kml"));
  }
}

// A section the local document did not finish, because a read or a write failed in it, is
// never taken: the incident map reads it anew and is whole.
TEST_F(BuildEarthTest, ASectionTheLocalDocumentDidNotFinishIsNeverTaken) {
  const std::string head = Crlf(ExpectedHead(true));
  // The fixture has no stations or resources, so the strikes follow the incidents directly. 40
  // bytes past the second incident is therefore inside the first strike's placemark.
  const std::size_t in_strikes = Crlf(ExpectedHead(true) + kBothIncidents).size() + 40;
  // Either |statement| or |full_after| is set, so each case has one cause of failure: a shortened
  // read or a full disk.
  struct Case {
    const char* name;
    const char* statement;  // whose result is cut short after |rows| rows
    int rows;
    std::size_t full_after;  // bytes the local document may write; 0: no limit
  };
  const Case cases[] = {
      {"the incidents' read fails at once", "FROM Incident, IncidentType", 0, 0},
      {"the incidents' read fails after one", "FROM Incident, IncidentType", 1, 0},
      {"the strikes' read fails after one", "FROM Lightning", 1, 0},
      {"the disk fills in the incidents", nullptr, 0, head.size() + 40},
      {"the disk fills in the strikes", nullptr, 0, in_strikes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapRig rig(SharedSectionsFixture());
    // The placeholder text matches none of the statements, so in the disk cases the wrapper passes
    // everything through.
    vantrel::test_support::CutShortDb cut(*rig.db, c.statement ? c.statement : "no statement", c.rows);
    EarthWriters writers(MapPlace{cut, rig.clock, rig.app_dir, "https://maps.example.test",
                                  "m/d/yyyy h:nn:ss AM/PM", rig.files});
    if (c.full_after > 0)
      rig.files.fault = [limit = c.full_after](std::size_t written) {
        // The limit is captured by value, and a write is refused once more than that many bytes
        // have gone out.
        return written > limit ? Status(ErrorCode::kIo, "No space left on device") : Status::Ok();
      };
    EXPECT_FALSE(writers.BuildEarthLocal(2).ok());
    // Both causes are removed before the second build, so that anything missing from the incident
    // map could only come from a section kept by mistake.
    cut.armed = false;
    rig.files.fault = nullptr;
    const Status built = writers.BuildEarthFile(2);
    ASSERT_TRUE(built.ok()) << built.message();
    // With one row let through, the local document had already written one placemark of the
    // section. Both have to be here, each of them once.
    EXPECT_EQ(Crlf(ExpectedHead(false) + kBothIncidents + kBothStrikes + std::string(kExpectedEnd)),
              rig.Read("Korvex_ABC.kml"));
  }
}

// What one cycle's documents shared is not taken by the next cycle's local document.
TEST_F(BuildEarthTest, NoSectionIsCarriedIntoTheNextCycle) {
  MapRig rig(SharedSectionsFixture());
  CountedReads reads(*rig.db);
  EarthWriters writers(reads.Place(rig));
  for (int cycle = 1; cycle <= 2; ++cycle) {
    SCOPED_TRACE(cycle);
    // Gone documents are built again, from the same state.
    std::filesystem::remove(rig.Path("Korvex_Local_ABC.kml"));
    std::filesystem::remove(rig.Path("Korvex_ABC.kml"));
    ASSERT_TRUE(writers.BuildEarthLocal(2).ok());
    ASSERT_TRUE(writers.BuildEarthFile(2).ok());
    // The counts run over both cycles: one read for each after the first and two after the second.
    // In each cycle the local document reads the sections and the incident map takes them, even
    // though the database has not changed.
    EXPECT_EQ(cycle, reads.incidents.cuts());
    EXPECT_EQ(cycle, reads.strikes.cuts());
  }
}

// A cycle whose documents would come out byte for byte as the files already in the program
// folder leaves those files as they are, and still names the incident map for its upload.
// Any change to what they are made from, or to the files themselves, builds them again as a
// first build would.
TEST_F(BuildEarthTest, ADocumentThatWouldComeOutAsItsFileIsLeftAsItIs) {
  const MapFixture f = SharedSectionsFixture();
  MapFixture changed = f;
  changed.Incident(3, Text("47"), Text("122"));
  constexpr const char* kAddress = "https://maps.example.test";
  constexpr const char* kDateForm = "m/d/yyyy h:nn:ss AM/PM";
  // The defaults repeat the settings of the first cycle, so a row names only what it changes.
  struct Case {
    const char* name;
    std::function<void(MapRig&)> between;  // the two cycles
    int reads;                             // of the incidents and of the strikes, by the second cycle
    std::int16_t mode = 2;                 // of the second cycle
    const char* address = kAddress;        // the settings of the second cycle
    const char* date_form = kDateForm;
    bool no_times = false;  // a file system that keeps no times of its files
  };
  // The second cycle reads each section once or not at all, because its two documents share what
  // is read. A minute changes nothing, while a day moves the start of the strikes' window and so
  // changes the statement.
  const Case cases[] = {
      {"nothing changed", [](MapRig&) {}, 0},
      {"a minute later", [](MapRig& rig) { rig.clock.AdvanceSeconds(60); }, 0},
      {"a day later", [](MapRig& rig) { rig.clock.AdvanceSeconds(24 * 3600); }, 1},
      {"the file changed",
       [&](MapRig& rig) { ASSERT_TRUE(jet_writer::WriteDatabase(changed.db, rig.Path("Korvex.mdb")).ok()); },
       1},
      {"another selection", [](MapRig&) {}, 1, 3},
      {"another map service", [](MapRig&) {}, 1, 2, "https://other.example.test"},
      {"another date form", [](MapRig&) {}, 1, 2, kAddress, "dd.mm.yyyy hh:nn:ss"},
      {"the local document is gone",
       [](MapRig& rig) { std::filesystem::remove(rig.Path("Korvex_Local_ABC.kml")); }, 1},
      {"the incident map was written over",
       [](MapRig& rig) { std::ofstream(rig.Path("Korvex_ABC.kml"), std::ios::binary | std::ios::app) << "x"; },
       1},
      {"nothing changed, on a file system that keeps no times", [](MapRig&) {}, 0, 2, kAddress, kDateForm, true},
      {"the incident map was written over in place, on a file system that keeps no times",
       [](MapRig& rig) {
         // Replaces one byte inside the file and leaves its length as it was. With no file times
         // to compare, the content is what gives the change away.
         std::fstream(rig.Path("Korvex_ABC.kml"), std::ios::binary | std::ios::in | std::ios::out).seekp(60) << "x";
       },
       1, 2, kAddress, kDateForm, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapRig rig(f);
    // Set before the first cycle, so that nothing the writers remember from it can contain a file
    // time.
    rig.files.no_times = c.no_times;
    CountedReads reads(*rig.db);
    EarthWriters writers(reads.Place(rig));
    ASSERT_TRUE(writers.BuildEarthLocal(2).ok());
    ASSERT_TRUE(writers.BuildEarthFile(2).ok());
    // Kept to show below that the file was left alone and not replaced by an equal one.
    const auto before = rig.files.Identity(rig.Path("Korvex_ABC.kml"));
    c.between(rig);
    // Called in every case, also with unchanged settings, so the cases that expect 0 reads show
    // that the call alone does not cause a new build.
    writers.Reconfigure(rig.app_dir, c.address, c.date_form);
    const int incidents = reads.incidents.cuts();
    const int strikes = reads.strikes.cuts();
    ASSERT_TRUE(writers.BuildEarthLocal(c.mode).ok());
    ASSERT_TRUE(writers.BuildEarthFile(c.mode).ok());
    EXPECT_EQ(c.reads, reads.incidents.cuts() - incidents);
    EXPECT_EQ(c.reads, reads.strikes.cuts() - strikes);
    // The name must be there even when the document was not written again, since the upload goes
    // by it.
    EXPECT_EQ("Korvex_ABC.kml", writers.MapFileName());
    if (c.reads == 0) {
      EXPECT_EQ(before, rig.files.Identity(rig.Path("Korvex_ABC.kml")));
    }
    const std::string local = rig.Read("Korvex_Local_ABC.kml");
    const std::string incident_map = rig.Read("Korvex_ABC.kml");

    // What a first build writes now.
    EarthWriters fresh(reads.Place(rig));
    fresh.Reconfigure(rig.app_dir, c.address, c.date_form);
    std::filesystem::remove(rig.Path("Korvex_Local_ABC.kml"));
    std::filesystem::remove(rig.Path("Korvex_ABC.kml"));
    ASSERT_TRUE(fresh.BuildEarthLocal(c.mode).ok());
    ASSERT_TRUE(fresh.BuildEarthFile(c.mode).ok());
    EXPECT_EQ(rig.Read("Korvex_Local_ABC.kml"), local);
    EXPECT_EQ(rig.Read("Korvex_ABC.kml"), incident_map);
  }
}

TEST_F(BuildEarthTest, NothingIsWrittenWithoutADatabaseOrWithAnUnsafeCentreCode) {
  MapFixture f;
  // The code would lead out of the program folder if it became part of a file name. It is refused
  // before |shared| is set and before a file is opened, hence the two empty values below.
  f.Param("CenterID", kNull, Text("../ABC"));
  MapRig rig(f);
  Built built = BuildFile(rig);
  EXPECT_EQ(ErrorCode::kInvalidInput, built.status.code()) << built.status.message();
  EXPECT_TRUE(built.shared.MapFileName.empty());
  EXPECT_TRUE(built.shared.MapServerBase.empty());

  // The database was the one file in the folder. The list of files must therefore be empty
  // afterwards, with no document and no new database created by the attempt to open it.
  std::filesystem::remove(rig.Path("Korvex.mdb"));
  built = BuildLocal(rig);
  EXPECT_EQ(ErrorCode::kNotFound, built.status.code()) << built.status.message();
  EXPECT_NE(std::string::npos, built.status.message().find("Korvex.mdb")) << built.status.message();
  EXPECT_TRUE(rig.Files().empty());
  EXPECT_FALSE(rig.db->IsOpen());
}

TEST_F(BuildEarthTest, TheCycleUploadsOnlyACompleteIncidentMap) {
  MapFixture f;
  MapRig rig(f);
  EarthWriters writers(rig.Place());
  EXPECT_TRUE(writers.MapServerBase().empty());
  ASSERT_TRUE(writers.BuildEarthLocal(2).ok());
  EXPECT_EQ("https://feed.example.test/", writers.MapServerBase());
  // The local document stays on the workstation, so building it must not offer a name for the
  // upload. The server address read on the way is kept all the same.
  EXPECT_TRUE(writers.MapFileName().empty());
  ASSERT_TRUE(writers.BuildEarthFile(2).ok());
  EXPECT_EQ("Korvex_ABC.kml", writers.MapFileName());

  // The failed build clears the name left by the successful one, which keeps the older file from
  // being uploaded as if it were new. The server address stays, because the menu page's link still
  // needs it.
  std::filesystem::remove(rig.Path("Korvex.mdb"));
  EXPECT_FALSE(writers.BuildEarthFile(2).ok());
  EXPECT_TRUE(writers.MapFileName().empty());
  EXPECT_EQ("https://feed.example.test/", writers.MapServerBase());
}

}  // namespace
}  // namespace GoogleEarth
