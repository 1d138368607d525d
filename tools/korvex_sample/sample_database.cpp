/*
 * Fills a database in memory from the options and writes it out, or writes the tables of a JSON
 * file instead. BuildSampleDatabase first creates all the empty tables, then lets the part
 * functions append rows, passing the open incidents on to the resources. The small helpers for
 * finding tables, formatting positions and computing days serve those parts too.
 */
#include "korvex_sample/sample_database.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "common/number_text.h"
#include "dispatch_schema/dispatch_schema.h"
#include "korvex_sample/background_picture.h"
#include "korvex_sample/json_form.h"
#include "korvex_sample/sample_parts.h"
#include "platform/files/atomic_writer.h"

namespace korvex_sample {

namespace {

// The number |text| holds from end to end, if any.
std::optional<double> WholeText(const std::string& text) {
  double value = 0;
  // Parsing may stop early: for "12abc" it succeeds with 12 but |end| points at the "a", so the
  // text doesn't count as a number.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Replaces both value columns, so "0" for VTMap gives 0 and "0", while a host name leaves the
// number null. An unknown code gets a new row that later overrides can find, so the last of
// several for one code wins.
void ApplyParamOverrides(const std::vector<ParamOverride>& overrides, jet_writer::Table& param) {
  for (const ParamOverride& o : overrides) {
    const std::optional<double> number = WholeText(o.text);
    const jet_writer::Value val = number ? RealCell(*number) : NullCell();
    bool found = false;
    for (auto& row : param.rows) {
      if (std::get<std::string>(row[1]) == o.code) {
        row[2] = val;
        row[3] = TextCell(o.text);
        found = true;
      }
    }
    if (!found) {
      // The next id is the row count plus one, which relies on the ids running from 1 without
      // gaps: 19 rows give 20.
      param.rows.push_back({LongCell(static_cast<std::int64_t>(param.rows.size()) + 1),
                            TextCell(o.code), val, TextCell(o.text), NullCell()});
    }
  }
}

}  // namespace

// The reference points into |db.tables|, so it must not be kept across adding a table.
jet_writer::Table& TableOf(jet_writer::Database& db, std::string_view name) {
  for (jet_writer::Table& table : db.tables) {
    if (table.name == name) return table;
  }
  std::abort();  // every caller names one of dispatch_schema::kTableNames
}

std::string DecimalDegrees(double degrees) {
  return vantrel::NumberText(std::round(degrees * 10000) / 10000);
}

std::string DegreesMinutesSeconds(double degrees) {
  const bool negative = degrees < 0;
  // Rounding to whole seconds before splitting lets the carry reach the degrees: 43.99999 gives
  // 158400 seconds and "44 0 0", never 60 seconds.
  const auto total = static_cast<std::int64_t>(std::llround(std::fabs(degrees) * 3600));
  // The sign is written separately because whole degrees can be zero: -0.5 becomes "-0 30 0".
  return std::string(negative ? "-" : "") + vantrel::IntText(total / 3600) + " " +
         vantrel::IntText(total / 60 % 60) + " " + vantrel::IntText(total % 60);
}

// |minute_of_day| must lie in 0..1439, as nothing carries over into the next day.
vantrel::DateTime DayAt(const vantrel::DateTime& today, int days_back, int minute_of_day) {
  vantrel::DateTime t = vantrel::AddDays(today.DateOnly(), -days_back);
  t.hour = minute_of_day / 60;
  t.minute = minute_of_day % 60;
  return t;
}

jet_writer::Database BuildSampleDatabase(const SampleOptions& options) {
  jet_writer::Database db;
  db.password = options.password;
  db.created = vantrel::AddDays(options.today.DateOnly(), -1200);
  for (std::string_view name : dispatch_schema::kTableNames)
    db.tables.push_back(dispatch_schema::EmptyTable(name));

  // One stream per part, so that the incidents of a seed stay the same whatever the number
  // of resources or strikes asked for.
  SampleRng seeds(options.seed);
  SampleRng centre = seeds.Fork(1);
  SampleRng incidents = seeds.Fork(2);
  SampleRng resources = seeds.Fork(3);
  SampleRng lightning = seeds.Fork(4);
  SampleRng log = seeds.Fork(5);

  AddCentreRows(options, centre, db);
  // Must follow AddCentreRows, or the defaults would be added beside the overrides.
  ApplyParamOverrides(options.params, TableOf(db, "Param"));
  const std::vector<OpenIncident> open = AddIncidentRows(options, incidents, db);
  AddResourceRows(options, open, resources, db);
  AddLightningRows(options, lightning, db);
  AddDbTimeRows(options, log, db);
  return db;
}

vantrel::Status WriteSample(const SampleOptions& options) {
  if (!options.from.empty()) {
    vantrel::Result<jet_writer::Database> db = DatabaseFromJsonFile(options.from);
    if (!db.ok()) return db.status();
    // An empty option keeps the password that came with the JSON form.
    if (!options.password.empty()) db->password = options.password;
    return jet_writer::WriteDatabase(*db, options.out);
  }
  VANTREL_RETURN_IF_ERROR(jet_writer::WriteDatabase(BuildSampleDatabase(options), options.out));
  // The dispatch product's folder has its background picture beside the database.
  const std::filesystem::path picture = std::filesystem::path(options.out).parent_path() / "KXback.gif";
  const std::string gif = BackgroundGif();
  return vantrel::files::WriteWholeFile(picture, gif);
}

}  // namespace korvex_sample
