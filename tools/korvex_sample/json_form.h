#pragma once
// The JSON form of a database: tables, columns and rows written exactly as given.
//
//   {"password": "optional",
//    "tables": [{"name": "Param",
//                "columns": [{"name": "ParamCode", "type": "text", "size": 50},
//                            {"name": "ParamVal", "type": "double"}],
//                "rows": [["CenterID", null], ["WebR", 1]]}]}
//
// Column types: text (size 1..255, default 255), memo, byte, integer, long, single, double,
// currency, boolean, datetime. Cells: null, numbers, true/false, strings; a datetime cell is
// "YYYY-MM-DD HH:MM:SS" or "YYYY-MM-DD" (or a number in the database's serial form).
// "rows" may be left out for an empty table. Any other key is an error, so a misspelt key
// does not silently drop data.

#include <filesystem>
#include <string_view>

#include "common/status.h"
#include "jet_writer/jet_writer.h"

namespace korvex_sample {

// The database the JSON text describes, checked cell by cell as the writer checks it. A
// problem is kInvalidInput with a message naming the table, column and row (1-based).
vantrel::Result<jet_writer::Database> DatabaseFromJson(std::string_view json);

// The same, read from |file|; messages start with the file's path.
vantrel::Result<jet_writer::Database> DatabaseFromJsonFile(const std::filesystem::path& file);

// Writes the database of |json| to |out| in one call, for test fixtures. On any error no
// file is written and an existing |out| is left unchanged.
vantrel::Status WriteJsonFixture(std::string_view json, const std::filesystem::path& out);

}  // namespace korvex_sample
