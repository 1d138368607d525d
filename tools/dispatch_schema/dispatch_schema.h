#pragma once
// The tables of the dispatch database as the dispatch product keeps them, declared once:
// each table's columns with their types and text sizes. korvex-sample writes these tables,
// and every fixture database of the tests is built from them, so no test can pass on a
// column type the sample database never has.

#include <initializer_list>
#include <string_view>

#include "jet_writer/jet_writer.h"

namespace dispatch_schema {

// The fourteen tables, in the order korvex-sample writes them.
inline constexpr std::string_view kTableNames[] = {
    "Param",    "Version", "Incident", "IncidentType", "IncidentJobCode", "IncidentIC", "FireInfo",
    "Resource", "Status",  "IDL",      "CDPGroup",     "Lightning",       "VTFields",   "DBTime"};

// |name| with all its columns and no rows; rows follow the column order. A name that is not
// one of kTableNames gives a table without columns.
jet_writer::Table EmptyTable(std::string_view name);

// |name| with only |columns| of it, in the order given, for a fixture that fills a few
// columns. A column the table does not have is a mistake in the fixture: the program stops
// and names it.
jet_writer::Table EmptyTable(std::string_view name, std::initializer_list<std::string_view> columns);

}  // namespace dispatch_schema
