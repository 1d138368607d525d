#pragma once
// The outside readers of .mdb files the tests compare with: libmdb's command-line tools
// (mdb-export, mdb-count, mdb-json, mdb-tables) and npm's mdb-reader.

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace vantrel::test_support {

// A table as libmdb reads it (mdb-export for the column names, mdb-count, mdb-json for the
// rows): column names and each cell as libmdb formats it (dates as "YYYY-MM-DD HH:MM:SS",
// Yes/No as 1/0), with null and empty text both "".
struct LibmdbTable {
  std::string error;  // empty on success
  std::vector<std::string> columns;
  long row_count = 0;  // the count the definition holds
  std::vector<std::vector<std::string>> rows;
};
LibmdbTable ReadWithLibmdb(const std::filesystem::path& file, const std::string& table);
// User table names, catalog order.
std::vector<std::string> LibmdbTableNames(const std::filesystem::path& file);

// "mdb-export -H -e -T '%Y-%m-%d %H:%M:%S'" of one table, as rows of fields; throws when
// mdb-export fails.
std::vector<std::vector<std::string>> ExportTable(const std::filesystem::path& file,
                                                  const std::string& table);

// False (with |why|) when node or npm's mdb-reader is missing.
bool MdbReaderAvailable(std::string& why);
// Runs mdb_reader_dump.mjs on |tables| of |file|:
//   {"tables": [user tables], "password": ..., "created": ...,
//    "data": {TABLE: {"rowCount": n, "columns": [{name, type, size}], "rows": [[...]]}
//            or {"error": message}}}
// Dates as their stored local time "YYYY-MM-DDTHH:MM:SS.mmm", binary values as {"hex": ...},
// big integers as text.
CommandResult RunMdbDump(const std::filesystem::path& file, const std::vector<std::string>& tables,
                         const std::string& password = "");

}  // namespace vantrel::test_support
