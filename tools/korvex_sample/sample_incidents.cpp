// Incidents with their job codes, incident commanders and fire details.

#include <algorithm>
#include <cmath>
#include <map>

#include "common/number_text.h"
#include "korvex_sample/sample_parts.h"
#include "korvex_sample/sample_words.h"

namespace korvex_sample {

namespace {

using vantrel::DateTime;
using vantrel::IntText;

// These four type_ids steer the code below: the first two make an incident a fire, and the other
// two can also get IncidentIC rows. Each must match its row in kTypeShares.
constexpr std::int64_t kWildlandFire = 2;
constexpr std::int64_t kStructureFire = 3;
constexpr std::int64_t kSearchAndRescue = 6;
constexpr std::int64_t kHazMat = 8;

// One incident type with its share of the draw. Only the ratio between weights counts, because
// PickType adds them up itself.
struct TypeShare {
  std::int64_t type_id;
  double weight;
  const char* noun;  // second half of the incident name
};

// The weights add up to 100, so each reads as a percentage for now; adding a row shifts the odds
// of all the others.
constexpr TypeShare kTypeShares[] = {
    {1, 5, "Incident"}, {2, 30, "Fire"},    {3, 8, "Structure"}, {4, 6, "Vehicle Fire"},
    {5, 14, "Medical"}, {6, 6, "SAR"},      {7, 12, "Smoke"},    {8, 3, "Spill"},
    {9, 6, "LE"},       {10, 10, "Assist"},
};

constexpr const char* kComments[] = {"Units on scene.",
                                     "Contained. Mop up in progress.",
                                     "Controlled at 1800.",
                                     "Patient transported.",
                                     "Smoke report, unable to locate.",
                                     "Road closed both directions.",
                                     "Spot fires across the road; more resources ordered.",
                                     "Released to the local unit.",
                                     "Crews staying overnight.\r\nWeather: winds SW 10-15 mph."};

constexpr const char* kFuels[] = {"Grass",         "Brush",   "Timber", "Slash",
                                  "Timber litter", "Juniper", "Sage"};
constexpr const char* kCauses[] = {"Lightning", "Human", "Equipment", "Debris burning",
                                   "Undetermined"};
constexpr const char* kSideOf[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};

// An incident before it has an identifier. Only date and type are drawn at this stage, as
// identifiers have to wait for the sort by date.
struct Draft {
  DateTime date;
  std::int64_t type_id = 1;
};

// Weighted draw: r falls somewhere along the summed weights, and each row takes its own share off
// until r fits. With r = 40, type 1 leaves 35, type 2 leaves 5, and 5 < 8 picks type 3.
std::int64_t PickType(SampleRng& rng) {
  double total = 0;
  for (const TypeShare& t : kTypeShares) total += t.weight;
  double r = rng.Real(0, total);
  for (const TypeShare& t : kTypeShares) {
    if (r < t.weight) return t.type_id;
    r -= t.weight;
  }
  // Reached only if r is not below the last weight, through rounding or a draw equal to total.
  return 1;
}

const char* NounOf(std::int64_t type_id) {
  for (const TypeShare& t : kTypeShares) {
    if (t.type_id == type_id) return t.noun;
  }
  return "Incident";
}

// Most incidents are old; enough are recent that every page has rows.
int PickDaysBack(SampleRng& rng) {
  // Cumulative limits: 8% fall in the last 3 days, 17% within a month, 30% within a year and the
  // other 45% up to 1095 days back.
  const double r = rng.Unit();
  if (r < 0.08) return static_cast<int>(rng.Between(0, 3));
  if (r < 0.25) return static_cast<int>(rng.Between(4, 31));
  if (r < 0.55) return static_cast<int>(rng.Between(32, 365));
  return static_cast<int>(rng.Between(366, 1095));
}

// About 3% get one of the negative statuses whatever their age. The rest are 1 or 2, and 1 grows
// rarer with age: 55% up to 3 days, 20% up to 31, then 1%. AddIncidentRows treats 1 as open.
std::int64_t PickStatus(SampleRng& rng, int days_back) {
  if (rng.Chance(0.03)) return rng.Chance(0.5) ? -1 : -2;
  const double open = days_back <= 3 ? 0.55 : days_back <= 31 ? 0.2 : 0.01;
  return rng.Chance(open) ? 1 : 2;
}

std::string Alnum(SampleRng& rng, int length) {
  static constexpr char kChars[] = "ABCDEFGHJKLMNPQRSTUVWXYZ0123456789";
  std::string text;
  for (int i = 0; i < length; ++i) {
    text += kChars[rng.Between(0, static_cast<std::int64_t>(sizeof kChars) - 2)];
  }
  return text;
}

// Fills up with zeros on the left, so 7 at width 6 becomes "000007". A number already wider than
// that is kept whole, never cut.
std::string Padded(std::int64_t n, std::size_t width) {
  std::string text = IntText(n);
  if (text.size() < width) text.insert(0, width - text.size(), '0');
  return text;
}

// Both cells start as null, which stands for a position that was not recorded. The decimal flag is
// kept beside the text because AddIncidentRows needs it to choose incidents for resources.
struct Position {
  jet_writer::Value lat = jet_writer::Null{};
  jet_writer::Value lon = jet_writer::Null{};
  bool decimal = false;
};

// Mostly decimal degrees, some degrees-minutes-seconds (now and then with commas), a few
// missing, a few longitudes stored negative.
Position PickPosition(SampleRng& rng, double lat, double lon) {
  Position p;
  const double r = rng.Unit();
  // Missing positions come in two forms, half as empty text and half as null. In both, decimal
  // stays false.
  if (r < 0.06) {
    if (rng.Chance(0.5)) {
      p.lat = TextCell("");
      p.lon = TextCell("");
    }
    return p;
  }
  // The next 32% are in degrees, minutes and seconds. One in ten of these has commas for blanks in
  // both cells, so "44 49 23" turns into "44,49,23".
  if (r < 0.38) {
    std::string la = DegreesMinutesSeconds(lat);
    std::string lo = DegreesMinutesSeconds(lon);
    if (rng.Chance(0.1)) {
      std::replace(la.begin(), la.end(), ' ', ',');
      std::replace(lo.begin(), lo.end(), ' ', ',');
    }
    p.lat = TextCell(la);
    p.lon = TextCell(lo);
    return p;
  }
  p.lat = TextCell(DecimalDegrees(lat));
  // The area's longitudes are positive to the west, so the 4% negated here have the opposite sign
  // from the rest. They still count as decimal.
  p.lon = TextCell(DecimalDegrees(rng.Chance(0.04) ? -lon : lon));
  p.decimal = true;
  return p;
}

// Each draw is its own statement: the operands of + are evaluated in no fixed order, and
// the same seed must give the same file whatever the compiler.
std::string LocationText(SampleRng& rng, const char* place) {
  // Four equally likely forms, for example "T14S R10E S5", a road with "MP 37", "3 mi NE of" the
  // place, or a number and a road. Only the third uses place.
  const std::int64_t form = rng.Between(0, 3);
  if (form == 0) {
    const std::int64_t township = rng.Between(10, 22);
    const std::int64_t range = rng.Between(8, 14);
    const std::int64_t section = rng.Between(1, 36);
    return "T" + IntText(township) + "S R" + IntText(range) + "E S" + IntText(section);
  }
  if (form == 1) {
    const char* road = rng.Pick(words::kRoads);
    const std::int64_t mile = rng.Between(1, 140);
    return std::string(road) + " MP " + IntText(mile);
  }
  if (form == 2) {
    const std::int64_t miles = rng.Between(1, 9);
    const char* side = rng.Pick(kSideOf);
    return IntText(miles) + " mi " + side + " of " + place;
  }
  const std::int64_t number = rng.Between(100, 99999);
  const char* road = rng.Pick(words::kRoads);
  return IntText(number) + " " + road;
}

}  // namespace

// Works in two passes. The first draws dates and types and sorts them; the second walks the sorted
// drafts and writes each incident with its child rows. The sort is stable, so incidents of the
// same minute keep their drawing order. Adding, removing or moving any draw from rng changes
// everything drawn after it for a given seed.
std::vector<OpenIncident> AddIncidentRows(const SampleOptions& options, SampleRng& rng,
                                          jet_writer::Database& db) {
  std::vector<Draft> drafts(static_cast<std::size_t>(options.incidents));
  for (Draft& d : drafts) {
    const int days_back = PickDaysBack(rng);
    const int minute = static_cast<int>(rng.Between(0, 1439));
    d.date = DayAt(options.today, days_back, minute);
    d.type_id = PickType(rng);
  }
  // Identifiers and numbers follow the order in which the incidents were reported.
  std::stable_sort(drafts.begin(), drafts.end(),
                   [](const Draft& a, const Draft& b) { return a.date < b.date; });

  jet_writer::Table& incidents = TableOf(db, "Incident");
  jet_writer::Table& job_codes = TableOf(db, "IncidentJobCode");
  jet_writer::Table& ics = TableOf(db, "IncidentIC");
  jet_writer::Table& fires = TableOf(db, "FireInfo");
  incidents.rows.reserve(drafts.size());
  // Counters per calendar year. A year not seen before starts at zero, so the increment before use
  // makes its first number 1.
  std::map<int, std::int64_t> numbers_in_year;
  std::map<int, std::int64_t> fires_in_year;
  std::vector<OpenIncident> open;
  std::int64_t job_code_id = 0;
  std::int64_t ic_id = 0;

  for (std::size_t i = 0; i < drafts.size(); ++i) {
    const Draft& d = drafts[i];
    const auto id = static_cast<std::int32_t>(i + 1);
    // The age is worked out again in whole calendar days, ignoring the time of day, because a
    // Draft does not carry it through the sort.
    const int days_back = static_cast<int>(
        vantrel::DaysFromCivil(options.today.year, options.today.month, options.today.day) -
        vantrel::DaysFromCivil(d.date.year, d.date.month, d.date.day));
    const std::int64_t status = PickStatus(rng, days_back);
    const bool hidden = rng.Chance(0.03);  // NoVellComm: kept off every public list
    // Goes by type_id and not by noun: type 4 is named "Vehicle Fire" but gets no fire details
    // here.
    const bool fire = d.type_id == kWildlandFire || d.type_id == kStructureFire;
    const char* place = rng.Pick(words::kPlaces);
    const std::string name = std::string(place) + " " + NounOf(d.type_id);

    // The true position, within 0.9 degrees of latitude and 1.2 of longitude from the centre: 43.4
    // to 45.2 and 120.0 to 122.4.
    const double lat = kAreaLat + rng.Real(-0.9, 0.9);
    const double lon = kAreaLon + rng.Real(-1.2, 1.2);
    const Position position = PickPosition(rng, lat, lon);
    // One incident in five has a second position, up to 0.02 degrees from the first and always
    // decimal. It can make an incident eligible for resources even when the main position is
    // missing or in minutes and seconds.
    Position actual;
    if (rng.Chance(0.2)) {
      actual.lat = TextCell(DecimalDegrees(lat + rng.Real(-0.02, 0.02)));
      actual.lon = TextCell(DecimalDegrees(lon + rng.Real(-0.02, 0.02)));
      actual.decimal = true;
    }

    jet_writer::Value actual_location = NullCell();
    // 10% hold one to three blanks, 30% a real description, 5% empty text, and the remaining 55%
    // stay null.
    const double where = rng.Unit();
    if (where < 0.1) {
      actual_location = TextCell(std::string(static_cast<std::size_t>(rng.Between(1, 3)), ' '));
    } else if (where < 0.4) {
      actual_location = TextCell(std::string(rng.Pick(kSideOf)) + " side of " + place);
    } else if (where < 0.45) {
      actual_location = TextCell("");
    }

    jet_writer::Value mgt_prefix = NullCell();
    jet_writer::Value mgt_number = NullCell();
    if (fire) {
      mgt_prefix = TextCell("P" + IntText(rng.Between(0, 9)));
      mgt_number = TextCell(Alnum(rng, 4));
    }

    // The cells go by position, without column names, so their order matters. Draws inside the
    // braces are fine: an initializer list is evaluated from left to right, unlike function
    // arguments.
    incidents.rows.push_back({
        LongCell(id),
        DateCell(d.date),
        LongCell(d.date.year),
        TextCell(rng.Pick(words::kAgencies)),
        TextCell(Padded(++numbers_in_year[d.date.year], 6)),
        TextCell(name),
        LongCell(d.type_id),
        LongCell(status),
        TextCell(LocationText(rng, place)),
        actual_location,
        rng.Chance(0.55) ? TextCell(rng.Pick(kComments)) : NullCell(),
        FlagCell(hidden),
        mgt_prefix,
        mgt_number,
        position.lat,
        position.lon,
        actual.lat,
        actual.lon,
        rng.Chance(0.7) ? TextCell(rng.Pick(words::kPeople)) : NullCell(),
        DateCell(d.date),
    });
    // Resources are only sent to incidents whose position reads as a plain number.
    if (status == 1 && !hidden && (position.decimal || actual.decimal))
      open.push_back({id, d.date});

    // Job codes, stored now and then out of Sequence order.
    const int codes = fire ? static_cast<int>(rng.Between(0, 2)) : rng.Chance(0.2) ? 1 : 0;
    // With two codes, reversed stores Sequence 2 before 1. With a single code it makes no
    // difference, since codes - c is 1 as well.
    const bool reversed = rng.Chance(0.3);
    for (int c = 0; c < codes; ++c) {
      const int sequence = reversed ? codes - c : c + 1;
      std::string code;
      // The first stored row of a fire gets the P code, whatever its Sequence. It is drawn afresh
      // and not taken from mgt_prefix and mgt_number.
      if (c == 0 && fire) {
        const std::int64_t digit = rng.Between(0, 9);
        code = "P" + IntText(digit) + Alnum(rng, 4);
      } else {
        code = "Fiscal " + IntText(rng.Between(1000, 1999));
      }
      job_codes.rows.push_back(
          {LongCell(++job_code_id), LongCell(id), LongCell(sequence), TextCell(code)});
    }

    if ((fire || d.type_id == kSearchAndRescue || d.type_id == kHazMat) && rng.Chance(0.3)) {
      // Most get one commander; 15% get a second. Rows take effect 1 hour and 13 hours after the
      // incident's date, from r * 12 + 1.
      const int rows = rng.Chance(0.15) ? 2 : 1;
      for (int r = 0; r < rows; ++r) {
        const DateTime effective =
            vantrel::FromUnixSeconds(vantrel::ToUnixSeconds(d.date) + 3600 * (r * 12 + 1));
        // A fifth of the first rows carry a date without time of day; a second row keeps its time.
        ics.rows.push_back(
            {LongCell(++ic_id), LongCell(id), TextCell(rng.Pick(words::kPeople)),
             DateCell(r == 0 && rng.Chance(0.2) ? effective.DateOnly() : effective)});
      }
    }

    if ((d.type_id == kWildlandFire && rng.Chance(0.92)) ||
        (d.type_id == kStructureFire && rng.Chance(0.1))) {
      jet_writer::Value acres = NullCell();
      // One draw makes three groups: below 0.25 the size is zero, from 0.25 to 0.30 it stays null
      // as unknown, and above that it is a real size.
      const double a = rng.Unit();
      if (a < 0.25) {
        acres = RealCell(0);
      } else if (a > 0.05 + 0.25) {
        // Small fires are common, large ones rare.
        const double size = 0.1 * std::pow(10.0, rng.Real(0, 4.7));
        acres = RealCell(std::round(size * 1000) / 1000);
      }
      // The counter moves only when a number is given out, so the 15% with empty text leave no gap
      // in the year's sequence.
      const std::string fire_num =
          rng.Chance(0.85) ? Padded(++fires_in_year[d.date.year], 4) : std::string();
      fires.rows.push_back({LongCell(id), TextCell(fire_num), acres,
                            RealCell(std::round(rng.Real(0.1, 25) * 10) / 10),
                            rng.Chance(0.9) ? TextCell(rng.Pick(kFuels)) : NullCell(),
                            TextCell(rng.Pick(kCauses))});
    }
  }
  return open;
}

}  // namespace korvex_sample
