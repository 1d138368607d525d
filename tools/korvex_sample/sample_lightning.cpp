// Lightning strikes of the last days and the workstations' network access log.

#include <algorithm>
#include <cmath>

#include "korvex_sample/sample_parts.h"
#include "korvex_sample/sample_words.h"

namespace korvex_sample {

namespace {

struct Storm {
  int days_back = 0;
  int start_minute = 0;
  double lat = 0;
  double lon = 0;
};

struct Strike {
  vantrel::DateTime date;
  double lat = 0;
  double lon = 0;
  double amplitude = 0;  // kA, signed by polarity
};

}  // namespace

// Strikes come in storms: a few cells drifting over the area in an afternoon, over the
// last five days.
void AddLightningRows(const SampleOptions& options, SampleRng& rng, jet_writer::Database& db) {
  // One storm for every 40 strikes, plus one: 60 strikes make 2 storms. Even with no strikes there
  // is one, so the index range drawn below is never empty.
  std::vector<Storm> storms(static_cast<std::size_t>(std::max(1, options.strikes / 40 + 1)));
  for (Storm& s : storms) {
    s.days_back = static_cast<int>(rng.Between(0, 5));
    // Starts between noon and 18:00. With at most 240 more minutes, every strike falls before
    // midnight of the storm's own day.
    s.start_minute = static_cast<int>(rng.Between(12 * 60, 18 * 60));
    s.lat = kAreaLat + rng.Real(-0.8, 0.8);
    s.lon = kAreaLon + rng.Real(-1.0, 1.0);
  }
  std::vector<Strike> strikes(static_cast<std::size_t>(options.strikes));
  for (Strike& strike : strikes) {
    const Storm& s = storms[static_cast<std::size_t>(
        rng.Between(0, static_cast<std::int64_t>(storms.size()) - 1))];
    const int minute = s.start_minute + static_cast<int>(rng.Between(0, 240));
    const int second = static_cast<int>(rng.Between(0, 59));
    const vantrel::DateTime day = DayAt(options.today, s.days_back, 0);
    strike.date = vantrel::FromUnixSeconds(vantrel::ToUnixSeconds(day) + minute * 60 + second);
    // Grows from 0 to 0.3 degrees over the four hours. After 120 minutes it is 0.15, which moves
    // the strike 0.075 north and 0.15 east; east is a subtraction because western longitudes are
    // positive.
    const double drift = (minute - s.start_minute) / 240.0 * 0.3;
    strike.lat = s.lat + rng.Real(-0.12, 0.12) + drift * 0.5;
    strike.lon = s.lon + rng.Real(-0.12, 0.12) - drift;
    const bool positive = rng.Chance(0.12);
    // Positive strikes are rarer but can be twice as strong. The size is at least 5, so amplitude
    // is never zero and its sign alone settles the polarity text below.
    const double kiloamps = std::round(rng.Real(5, positive ? 120 : 60) * 10) / 10;
    strike.amplitude = positive ? kiloamps : -kiloamps;
  }
  // Sorted before the rows are written, so that identifiers rise with time although the storms
  // were drawn in any order.
  std::stable_sort(strikes.begin(), strikes.end(),
                   [](const Strike& a, const Strike& b) { return a.date < b.date; });

  jet_writer::Table& lightning = TableOf(db, "Lightning");
  lightning.rows.reserve(strikes.size());
  std::int64_t id = 0;
  for (const Strike& s : strikes) {
    lightning.rows.push_back(
        {LongCell(++id), DateCell(s.date), TextCell(s.amplitude > 0 ? "Positive" : "Negative"),
         RealCell(s.amplitude), TextCell(DecimalDegrees(s.lat)), TextCell(DecimalDegrees(s.lon))});
  }
}

// Each workstation logs how long it took to reach the database, a few times a day.
void AddDbTimeRows(const SampleOptions& options, SampleRng& rng, jet_writer::Database& db) {
  jet_writer::Table& log = TableOf(db, "DBTime");
  // The log begins at 06:00 two days before today. Each row comes 30 minutes to 3 hours after the
  // one before, so times always rise and 24 rows cover about 42 hours.
  const std::int64_t start = vantrel::ToUnixSeconds(DayAt(options.today, 2, 6 * 60));
  std::int64_t at = start;
  for (int i = 0; i < 24; ++i) {
    at += rng.Between(30 * 60, 3 * 3600);
    const char* computer = rng.Pick(words::kComputers);
    // 8% of the entries are slow. The two ranges do not meet, so slow and normal delays stay
    // clearly apart.
    const std::int64_t delay = rng.Chance(0.08) ? rng.Between(1500, 4000) : rng.Between(15, 900);
    log.rows.push_back(
        {DateCell(vantrel::FromUnixSeconds(at)), TextCell(computer), LongCell(delay)});
  }
}

}  // namespace korvex_sample
