#pragma once
// The pieces the sample database is built from; each adds its tables' rows. Internal to the
// generator.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/date_time.h"
#include "jet_writer/jet_writer.h"
#include "korvex_sample/sample_options.h"
#include "korvex_sample/sample_rng.h"

namespace korvex_sample {

inline jet_writer::Value NullCell() { return jet_writer::Null{}; }
inline jet_writer::Value LongCell(std::int64_t n) { return n; }
inline jet_writer::Value RealCell(double x) { return x; }
inline jet_writer::Value TextCell(std::string text) { return text; }
inline jet_writer::Value FlagCell(bool yes) { return yes; }
inline jet_writer::Value DateCell(const vantrel::DateTime& t) { return t; }

// Centre of the made-up area, in degrees north and degrees west (the dispatch product keeps
// western longitudes positive).
inline constexpr double kAreaLat = 44.3;
inline constexpr double kAreaLon = 121.2;

// An incident that resources can be assigned to: open, listed, with a decimal position.
struct OpenIncident {
  std::int32_t id = 0;
  vantrel::DateTime date;
};

struct Station {
  std::int32_t id = 0;
  std::string place;
};

// Param, Version, IncidentType, Status, CDPGroup and VTFields.
void AddCentreRows(const SampleOptions& options, SampleRng& rng, jet_writer::Database& db);

// Incident, IncidentJobCode, IncidentIC and FireInfo; returns the incidents open for
// resources, oldest first.
std::vector<OpenIncident> AddIncidentRows(const SampleOptions& options, SampleRng& rng,
                                          jet_writer::Database& db);

// IDL (the stations) and Resource.
void AddResourceRows(const SampleOptions& options, const std::vector<OpenIncident>& open,
                     SampleRng& rng, jet_writer::Database& db);

// Lightning and DBTime.
void AddLightningRows(const SampleOptions& options, SampleRng& rng, jet_writer::Database& db);
void AddDbTimeRows(const SampleOptions& options, SampleRng& rng, jet_writer::Database& db);

// The table |name| of |db|; it must be there.
jet_writer::Table& TableOf(jet_writer::Database& db, std::string_view name);

// A position as text: decimal degrees with four places ("44.8231"), or degrees, minutes and
// seconds separated by blanks ("44 49 23").
std::string DecimalDegrees(double degrees);
std::string DegreesMinutesSeconds(double degrees);

// |today| less |days_back| days at |minute_of_day|.
vantrel::DateTime DayAt(const vantrel::DateTime& today, int days_back, int minute_of_day);

}  // namespace korvex_sample
