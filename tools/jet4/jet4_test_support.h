#pragma once
// Helpers of the writer's tests: a temporary folder, running the mdbtools commands and
// node, and reading a table back through libmdb.

#include <filesystem>
#include <string>
#include <vector>

namespace jet4::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // File names in the folder, sorted.
  std::vector<std::string> Names() const;

 private:
  std::filesystem::path path_;
};

struct CommandResult {
  int exit_code = -1;
  std::string out;
};

// Runs |command| through the shell, capturing standard output.
CommandResult Run(const std::string& command);
std::string Quote(const std::string& text);

// A table as libmdb reads it: column names and each cell as libmdb formats it (dates as
// "YYYY-MM-DD HH:MM:SS"), with null and empty text both "".
struct LibmdbTable {
  std::string error;  // empty on success
  std::vector<std::string> columns;
  std::vector<int> column_types;
  std::vector<int> column_sizes;
  long row_count = 0;  // the count the definition holds
  std::vector<std::vector<std::string>> rows;
};
LibmdbTable ReadWithLibmdb(const std::filesystem::path& file, const std::string& table);
// User table names, catalog order.
std::vector<std::string> LibmdbTableNames(const std::filesystem::path& file);

// Splits mdb-export's CSV output (fields quoted with ", "" inside) into rows of fields.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text);

// Runs testdata/mdb_dump.mjs; false (with |why|) when node or mdb-reader is missing.
bool MdbReaderAvailable(std::string& why);
CommandResult RunMdbDump(const std::filesystem::path& file, const std::vector<std::string>& tables,
                         const std::string& password = "");

}  // namespace jet4::testing
