#pragma once
// The tables of the sample dispatch database and their columns, and small makers of cells.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/date_time.h"
#include "jet4/jet4_writer.h"

namespace korvex_sample {

// The fourteen tables, in the order they are written.
inline constexpr std::string_view kSampleTableNames[] = {
    "Param",    "Version", "Incident", "IncidentType", "IncidentJobCode", "IncidentIC", "FireInfo",
    "Resource", "Status",  "IDL",      "CDPGroup",     "Lightning",       "VTFields",   "DBTime"};

// |name| with its columns and no rows; the rows the generator adds follow the column order.
// A name that is not one of kSampleTableNames gives a table without columns.
jet4::Table EmptySampleTable(std::string_view name);

inline jet4::Value NullCell() { return jet4::Null{}; }
inline jet4::Value LongCell(std::int64_t n) { return n; }
inline jet4::Value RealCell(double x) { return x; }
inline jet4::Value TextCell(std::string text) { return text; }
inline jet4::Value FlagCell(bool yes) { return yes; }
inline jet4::Value DateCell(const vantrel::DateTime& t) { return t; }

}  // namespace korvex_sample
