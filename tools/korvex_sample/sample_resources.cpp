// Stations (table IDL) and the resources housed at them.

#include <algorithm>
#include <cctype>
#include <map>

#include "common/number_text.h"
#include "korvex_sample/sample_parts.h"
#include "korvex_sample/sample_words.h"

namespace korvex_sample {

namespace {

using vantrel::IntText;

constexpr const char* kStationKinds[] = {"Guard Station", "Fire Station", "Work Center",
                                         "Helibase",      "Lookout",      "Air Center"};

struct ResourceKind {
  const char* kind;
  const char* prefix;
  std::int64_t group_id;  // CDPGroup
  const char* describe;
  double weight;
};

// Weights are relative shares, not percentages: they add up to 92, so the two Engine rows together
// take 34 of 92 draws, about 37 percent. Those rows share the prefix "E-" and therefore one number
// sequence in AddResourceRows. Helicopter and Air Tanker share a group id but number separately.
constexpr ResourceKind kKinds[] = {
    {"Engine", "E-", 1, "Type 6 engine", 24},  {"Engine", "E-", 1, "Type 3 engine", 10},
    {"Crew", "C-", 2, "Hand crew", 10},        {"Helicopter", "H-", 3, "Type 2 helicopter", 5},
    {"Air Tanker", "T-", 3, "Air tanker", 3},  {"Dozer", "DZ-", 4, "Type 2 dozer", 6},
    {"Overhead", "DO-", 5, "Duty officer", 8}, {"Patrol", "P-", 6, "Prevention patrol", 12},
    {"Ambulance", "M-", 7, "Ambulance", 8},    {"Water Tender", "WT-", 8, "Water tender", 6},
};

struct StatusShare {
  std::int64_t status_id;
  double weight;
};

// 2 to 5 are the statuses of a resource sent to an incident.
constexpr StatusShare kStatusShares[] = {{1, 34}, {2, 5},  {3, 6},  {4, 10}, {5, 6},
                                         {6, 5},  {7, 5},  {8, 8},  {14, 3}, {16, 2},
                                         {17, 2}, {20, 6}, {22, 3}, {25, 3}};

// Takes one draw in [0, total) and walks the items, subtracting each weight until the remainder
// falls inside one. With kKinds, a draw of 30 fails against 24, leaves 6, and 6 < 10 picks the
// second row. The order of the rows therefore matters to what a seed produces, as do the weights.
template <typename T, std::size_t N>
const T& PickWeighted(SampleRng& rng, const T (&items)[N]) {
  double total = 0;
  for (const T& item : items) total += item.weight;
  double r = rng.Real(0, total);
  for (const T& item : items) {
    if (r < item.weight) return item;
    r -= item.weight;
  }
  // Reached only if rounding in the subtractions leaves a remainder not below the last weight.
  return items[N - 1];
}

// The first three letters in upper case, skipping spaces and signs: "Elk Ridge" gives "ELK". The
// casts to unsigned char are needed because isalpha and toupper are undefined for negative char
// values.
std::string CodeLetters(const std::string& place) {
  std::string letters;
  for (char c : place) {
    if (std::isalpha(static_cast<unsigned char>(c)) && letters.size() < 3) {
      letters += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
  }
  return letters;
}

// Starts at a random place and takes the following ones in order, wrapping at the end of the list,
// so no place repeats until all have been used. Returns the ids and place names that resources are
// later tied to.
std::vector<Station> AddStations(int count, SampleRng& rng, jet_writer::Table& idl) {
  std::vector<Station> stations;
  const std::size_t places = std::size(words::kPlaces);
  const auto first =
      static_cast<std::size_t>(rng.Between(0, static_cast<std::int64_t>(places) - 1));
  for (int i = 0; i < count; ++i) {
    std::string place = words::kPlaces[(first + static_cast<std::size_t>(i)) % places];
    // From the second pass on, a number keeps names distinct: with 36 places, station index 36
    // gets " 2" and index 72 gets " 3".
    if (static_cast<std::size_t>(i) >= places)
      place += " " + IntText(i / static_cast<int>(places) + 1);
    const std::int32_t id = 100 + i;
    // The running number is padded to two digits (index 8 gives "09", index 9 gives "10") and
    // keeps codes unique even where places share their first letters.
    std::string code = CodeLetters(place) + (i < 9 ? "0" : "") + IntText(i + 1);
    const char* kind = rng.Pick(kStationKinds);
    jet_writer::Value comment = NullCell();
    if (rng.Chance(0.4)) comment = TextCell("Staffed May to October.");
    // The last station has not been surveyed and sits at 0, 0; one in eight is kept off the map.
    const bool surveyed = i + 1 < count || count < 4;
    // Drawn even for the unsurveyed station, whose values are dropped, so the number of draws does
    // not depend on that case.
    const double lat = kAreaLat + rng.Real(-0.8, 0.8);
    const double lon = kAreaLon + rng.Real(-1.1, 1.1);
    const bool on_map = !rng.Chance(0.125);
    idl.rows.push_back({LongCell(id), TextCell(code), TextCell(place + " " + kind), comment,
                        TextCell(surveyed ? DecimalDegrees(lat) : "0"),
                        TextCell(surveyed ? DecimalDegrees(lon) : "0"), FlagCell(on_map)});
    stations.push_back({id, place});
  }
  return stations;
}

}  // namespace

// Stations are written first because each resource picks its home from them. Both tables draw from
// the same generator, so adding, removing or reordering a draw changes every later value for the
// same seed.
void AddResourceRows(const SampleOptions& options, const std::vector<OpenIncident>& open,
                     SampleRng& rng, jet_writer::Database& db) {
  // For example, 40 resources give 14 stations; 8 or fewer give 6, and 304 or more give 80.
  const int station_count = std::clamp(options.resources / 4 + 4, 6, 80);
  const std::vector<Station> stations = AddStations(station_count, rng, TableOf(db, "IDL"));

  jet_writer::Table& resources = TableOf(db, "Resource");
  std::map<std::string, std::int64_t> next_number;
  for (int i = 0; i < options.resources; ++i) {
    const ResourceKind& kind = PickWeighted(rng, kKinds);
    // A new prefix starts at 0, which marks it as unused since real numbers begin at 10 or more.
    // Later numbers grow by 1 to 6, so codes never repeat within a prefix.
    std::int64_t& number = next_number[kind.prefix];
    const std::int64_t step = rng.Between(1, 6);
    number = number == 0 ? rng.Between(10, 30) : number + step;
    const std::string code = kind.prefix + IntText(number);

    const Station& home = stations[static_cast<std::size_t>(
        rng.Between(0, static_cast<std::int64_t>(stations.size()) - 1))];
    std::int64_t status = PickWeighted(rng, kStatusShares).status_id;
    jet_writer::Value incident = LongCell(0);
    if (status >= 2 && status <= 5) {
      // Without an open incident there is nothing to point to, so the status falls back to 1 and
      // the incident stays 0. This check also protects the size() - 1 below from wrapping around.
      if (open.empty()) {
        status = 1;
      } else {
        // Most go to the newest fires.
        const std::size_t newest = std::min<std::size_t>(open.size(), 12);
        // Counts back from the end of the list, which must hold the newest incidents last. With 30
        // open, the index falls in 18 to 29.
        const std::size_t pick =
            open.size() - 1 -
            static_cast<std::size_t>(rng.Between(0, static_cast<std::int64_t>(newest) - 1));
        incident = LongCell(open[pick].id);
      }
    } else if (rng.Chance(0.2)) {
      incident = NullCell();
    }
    // A resource not yet given a home shows "." for its location.
    const jet_writer::Value home_id = rng.Chance(0.02) ? LongCell(0) : LongCell(home.id);

    jet_writer::Value lat = NullCell();
    jet_writer::Value lon = NullCell();
    // About 15 percent get a real position, 51 percent the text "0" and 34 percent NULL. One in
    // twenty of the real positions has the sign of its longitude flipped.
    if (rng.Chance(0.15)) {
      const double la = kAreaLat + rng.Real(-0.9, 0.9);
      const double lo = kAreaLon + rng.Real(-1.2, 1.2);
      lat = TextCell(DecimalDegrees(la));
      lon = TextCell(DecimalDegrees(rng.Chance(0.05) ? -lo : lo));
    } else if (rng.Chance(0.6)) {
      lat = TextCell("0");
      lon = TextCell("0");
    }
    const bool published = rng.Chance(0.85);
    const bool purged = rng.Chance(0.05);
    const bool on_map = rng.Chance(0.75);
    // Five minutes to 36 hours before twelve hours past options.today, so the change time runs
    // from 24 hours before that value to 11:55 after it.
    const int minutes_ago = static_cast<int>(rng.Between(5, 60 * 36));
    const vantrel::DateTime changed = vantrel::FromUnixSeconds(
        vantrel::ToUnixSeconds(options.today) + 12 * 3600 - minutes_ago * 60);

    resources.rows.push_back(
        {LongCell(i + 1), TextCell(code), TextCell(home.place + " " + kind.describe),
         TextCell(kind.kind), incident, home_id, LongCell(status), LongCell(kind.group_id),
         FlagCell(published), FlagCell(purged), FlagCell(on_map), lat, lon, DateCell(changed)});
  }
}

}  // namespace korvex_sample
