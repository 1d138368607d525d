#pragma once
// Helpers of the writer's tests: running node's mdb-reader and reading a table back through
// libmdb's command-line tools, beside the shared temporary folder and command helpers.

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace jet_writer::testing {

using vantrel::test_support::CommandResult;
using vantrel::test_support::ParseCsv;
using vantrel::test_support::ReadFile;
using vantrel::test_support::RunShell;
using vantrel::test_support::ShellQuote;
using vantrel::test_support::TempDir;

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

// Runs testdata/mdb_dump.mjs; false (with |why|) when node or mdb-reader is missing.
bool MdbReaderAvailable(std::string& why);
CommandResult RunMdbDump(const std::filesystem::path& file, const std::vector<std::string>& tables,
                         const std::string& password = "");

}  // namespace jet_writer::testing
