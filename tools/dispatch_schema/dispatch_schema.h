#pragma once
// The tables of the sample dispatch database and their columns, and small makers of cells.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/date_time.h"
#include "jet_writer/jet_writer.h"

namespace korvex_sample {

// The fourteen tables, in the order they are written.
inline constexpr std::string_view kSampleTableNames[] = {
    "Param",    "Version", "Incident", "IncidentType", "IncidentJobCode", "IncidentIC", "FireInfo",
    "Resource", "Status",  "IDL",      "CDPGroup",     "Lightning",       "VTFields",   "DBTime"};

// |name| with its columns and no rows; the rows the generator adds follow the column order.
// A name that is not one of kSampleTableNames gives a table without columns.
jet_writer::Table EmptySampleTable(std::string_view name);

inline jet_writer::Value NullCell() { return jet_writer::Null{}; }
inline jet_writer::Value LongCell(std::int64_t n) { return n; }
inline jet_writer::Value RealCell(double x) { return x; }
inline jet_writer::Value TextCell(std::string text) { return text; }
inline jet_writer::Value FlagCell(bool yes) { return yes; }
inline jet_writer::Value DateCell(const vantrel::DateTime& t) { return t; }

}  // namespace korvex_sample
