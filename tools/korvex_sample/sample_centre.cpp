// The centre's settings and the small lookup tables.

#include <utility>

#include "common/z5common32.h"
#include "korvex_sample/sample_parts.h"

namespace korvex_sample {

namespace {

// A setting whose value goes into the numeric column of Param. Its text column stays null, so a
// reader must take it from ParamVal.
struct NumberParam {
  const char* code;
  double value;
  const char* describe;
};

// The counterpart for text settings: ParamText is filled and ParamVal stays null, even where the
// text starts with digits, as "4.2.17" does.
struct TextParam {
  const char* code;
  const char* text;
  const char* describe;
};

// The Yes/No settings hold -1 for Yes, as the dispatch product writes them.
constexpr NumberParam kNumberParams[] = {
    {"WebL", 1, "Publish to the centre's web server"},
    {"WebR", 1, "Publish to the feed server"},
    {"VTSort", 1, "Resource page: 1 sorts by home location"},
    {"VTBold", -1, "Resource page: committed resources in bold"},
    {"VTLE", 0, "List law enforcement incidents"},
    {"VTMap", 1, "Publish incidents on the map"},
    {"VTDays", 3, "Days of lightning on the map"},
    {"DBVER", 412, "Database version"},
};

// These nine rows are added first and take ids 1 to 9. The password and backup rows follow as 10
// and 11, and the numeric settings end at 19.
constexpr TextParam kTextParams[] = {
    {"CenterID", "DEMO", "Centre code"},
    {"UnitID", "DMO", "Unit code"},
    {"UnitName", "Demo Interagency Dispatch Center", "Unit name"},
    {"WebIP", "127.0.0.1", "Web server host"},
    {"WebDir", "vantrel", "Web server folder"},
    {"WebName", "demo", "Web server user"},
    {"WebNote", "Sample data for demonstration only. Not a real dispatch centre.",
     "Note at the foot of the menu"},
    {"QNMSvr", "http://127.0.0.1:8080/feed/", "Map feed server"},
    {"AppVer", "4.2.17", "Program version"},
};

// A type's id is its position plus one: "Wildland Fire" is 2, "Structure Fire" 3 and "Law
// Enforcement" 9. New names belong at the end, because an insertion shifts the later ids that
// incidents refer to.
constexpr const char* kTypes[] = {
    "Unknown",         "Wildland Fire",     "Structure Fire", "Vehicle Fire",
    "Medical",         "Search and Rescue", "Smoke Check",    "Hazardous Materials",
    "Law Enforcement", "Public Assist"};

// The id is spelled out here, unlike in the type and group lists, because status ids have gaps.
struct StatusRow {
  std::int64_t id;
  const char* code;
  const char* describe;
};

// Ids jump from 8 to 14 and on to 25, so they can't be derived from the position in the list.
constexpr StatusRow kStatuses[] = {
    {1, "AVL", "Available"},        {2, "DISP", "Dispatched"},
    {3, "ENRT", "En Route"},        {4, "ONSC", "On Scene"},
    {5, "ASGN", "Assigned"},        {6, "OOS", "Out of Service"},
    {7, "RTN", "Returning"},        {8, "AIQ", "Available in Quarters"},
    {14, "STGD", "Staged"},         {16, "MOB", "Mobilized"},
    {17, "TRAN", "In Transit"},     {20, "OFF", "Off Duty"},
    {22, "PREP", "Pre-positioned"}, {25, "UNAV", "Unavailable"},
};

// Numbered by position plus one, so reordering the names changes which group a stored CDPGroupID
// means.
constexpr const char* kGroups[] = {"Engines",  "Crews",  "Aircraft", "Dozers",
                                   "Overhead", "Patrol", "Medical",  "Water Tenders"};

// A negative sequence marks a column that is not shown, such as Fuels with -1.
struct FieldRow {
  const char* describe;
  std::int64_t sequence;
};

// Stored out of order on purpose: the column order comes from Sequence alone.
constexpr FieldRow kFields[] = {
    {"Name", 3},   {"Date/Time", 1},  {"Type", 4},  {"Inc#/Fiscal", 2}, {"Location", 5},
    {"Fuels", -1}, {"WebComment", 6}, {"Acres", 7}, {"IC", 9},          {"Resources", 8},
};

}  // namespace

// Appends to tables that must already exist in |db|, as TableOf aborts on an unknown name. Apart
// from the two draws for the change stamps, the rows depend on |options| alone.
void AddCentreRows(const SampleOptions& options, SampleRng& rng, jet_writer::Database& db) {
  jet_writer::Table& param = TableOf(db, "Param");
  std::int64_t id = 0;
  for (const TextParam& p : kTextParams) {
    param.rows.push_back(
        {LongCell(++id), TextCell(p.code), NullCell(), TextCell(p.text), TextCell(p.describe)});
  }
  // The password is stored in the form ShiftText gives it, not as typed. Applying ShiftText to the
  // stored text again brings back the original, which is how the database test checks it.
  param.rows.push_back({LongCell(++id), TextCell("Counter2"), NullCell(),
                        TextCell(vantrel::Z5Common32::ShiftText(options.web_password)),
                        TextCell("Web server password")});
  // 23 * 60 + 5 is minute 1385, or 23:05, on the day before |today|: for 2025-07-04 the text
  // becomes 07/03/2025 23:05.
  const vantrel::DateTime backup = DayAt(options.today, 1, 23 * 60 + 5);
  param.rows.push_back({LongCell(++id), TextCell("BUlast"), NullCell(),
                        TextCell(vantrel::FormatDateTime(backup, "mm/dd/yyyy hh:mm")),
                        TextCell("Last backup")});
  for (const NumberParam& p : kNumberParams) {
    param.rows.push_back(
        {LongCell(++id), TextCell(p.code), RealCell(p.value), NullCell(), TextCell(p.describe)});
  }

  // The dispatch product rewrites stamps 2 and 3 when resources and incidents change.
  jet_writer::Table& version = TableOf(db, "Version");
  // Minutes 360 and 719 stand for 06:00 and 11:59. The two draws come from one stream, so swapping
  // them or adding one before them changes the stamps a seed gives.
  const vantrel::DateTime resources_changed =
      DayAt(options.today, 0, static_cast<int>(rng.Between(360, 719)));
  const vantrel::DateTime incidents_changed =
      DayAt(options.today, 0, static_cast<int>(rng.Between(360, 719)));
  version.rows.push_back(
      {LongCell(1), TextCell("4.2.17"), DateCell(DayAt(options.today, 200, 600))});
  // Text and date cells are made from the same moment and must agree.
  version.rows.push_back(
      {LongCell(2), TextCell(vantrel::FormatIso(resources_changed)), DateCell(resources_changed)});
  version.rows.push_back(
      {LongCell(3), TextCell(vantrel::FormatIso(incidents_changed)), DateCell(incidents_changed)});

  jet_writer::Table& types = TableOf(db, "IncidentType");
  for (std::size_t i = 0; i < std::size(kTypes); ++i) {
    types.rows.push_back({LongCell(static_cast<std::int64_t>(i + 1)), TextCell(kTypes[i])});
  }

  jet_writer::Table& status = TableOf(db, "Status");
  for (const StatusRow& s : kStatuses) {
    status.rows.push_back({LongCell(s.id), TextCell(s.code), TextCell(s.describe)});
  }

  jet_writer::Table& groups = TableOf(db, "CDPGroup");
  for (std::size_t i = 0; i < std::size(kGroups); ++i) {
    groups.rows.push_back({LongCell(static_cast<std::int64_t>(i + 1)), TextCell(kGroups[i])});
  }

  jet_writer::Table& fields = TableOf(db, "VTFields");
  // The counter still holds the last Param id, so without this reset the field ids would start at
  // 20.
  id = 0;
  for (const FieldRow& f : kFields) {
    fields.rows.push_back({LongCell(++id), TextCell(f.describe), LongCell(f.sequence)});
  }
}

}  // namespace korvex_sample
