/*
 * Runs each outside tool as a shell command and turns its text output into rows and names. Reading
 * a table with libmdb takes three commands in turn, for columns, count and rows, and the first
 * that fails ends the read with its error text.
 */
#include "support/mdb_readers.h"

#include <sstream>
#include <stdexcept>

#include "support/mdb_json.h"

namespace vantrel::test_support {

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

LibmdbTable ReadWithLibmdb(const fs::path& file, const std::string& table_name) {
  LibmdbTable out;
  const std::string args = ShellQuote(file.string()) + " " + ShellQuote(table_name);
  // Column names: the header line of mdb-export.
  const CommandResult header = RunShell("mdb-export " + args + " | head -n 1");
  // A pipeline by default reports the status of its last command, here head, so a failing
  // mdb-export is noticed by its empty output.
  if (header.exit_code != 0 || header.out.empty()) {
    out.error = "mdb-export failed: " + header.err;
    return out;
  }
  const auto names = ParseCsv(header.out);
  if (!names.empty()) out.columns = names.front();
  const CommandResult count = RunShell("mdb-count " + args);
  if (count.exit_code != 0) {
    out.error = "mdb-count failed: " + count.err;
    return out;
  }
  // atol gives 0 for output that does not start with a number.
  out.row_count = std::atol(count.out.c_str());
  const CommandResult json = RunShell("mdb-json -T '%Y-%m-%d %H:%M:%S' " + args);
  if (json.exit_code != 0) {
    out.error = "mdb-json failed: " + json.err;
    return out;
  }
  for (const std::string& line : Lines(json.out)) {
    std::vector<std::pair<std::string, std::string>> cells;
    if (!ParseMdbJsonLine(line, cells)) {
      out.error = "mdb-json printed a line that is not JSON: " + line.substr(0, 200);
      return out;
    }
    // mdb-json leaves out null and empty values.
    std::vector<std::string> row(out.columns.size());
    // Cells are placed by name, since a left-out cell would shift them by position: columns A, B,
    // C with {"A":1,"C":3} give "1", "", "3". A key that matches no column is dropped.
    for (const auto& [key, value] : cells) {
      for (std::size_t c = 0; c < out.columns.size(); ++c)
        if (out.columns[c] == key) row[c] = value;
    }
    out.rows.push_back(std::move(row));
  }
  return out;
}

std::vector<std::string> LibmdbTableNames(const fs::path& file) {
  const CommandResult tables = RunShell("mdb-tables -1 " + ShellQuote(file.string()));
  // A failed run gives the same empty list as a database without tables.
  if (tables.exit_code != 0) return {};
  return Lines(tables.out);
}

std::vector<std::vector<std::string>> ExportTable(const fs::path& file, const std::string& table) {
  const CommandResult out = RunShell("mdb-export -H -e -T '%Y-%m-%d %H:%M:%S' " +
                                     ShellQuote(file.string()) + " " + ShellQuote(table));
  // The tool's own error text is not in the exception, only the table name.
  if (out.exit_code != 0) throw std::runtime_error("mdb-export failed on " + table);
  return ParseCsv(out.out);
}

bool MdbReaderAvailable(std::string& why) {
  if (RunShell("node --version >/dev/null 2>&1").exit_code != 0) {
    why = "node is not installed: mdb-reader checks skipped";
    return false;
  }
  // Looks in the source tree, so the result does not depend on the folder the tests are started
  // in.
  if (!fs::exists(fs::path(VANTREL_SOURCE_DIR) / "node_modules" / "mdb-reader")) {
    why = "node_modules/mdb-reader is missing (run npm ci): mdb-reader checks skipped";
    return false;
  }
  return true;
}

CommandResult RunMdbDump(const fs::path& file, const std::vector<std::string>& tables,
                         const std::string& password) {
  const fs::path script =
      fs::path(VANTREL_SOURCE_DIR) / "tests" / "support" / "mdb_reader_dump.mjs";
  // The password is passed even when empty, so the table names start at the same argument position
  // in each call.
  std::string command = "node " + ShellQuote(script.string()) + " " + ShellQuote(file.string()) +
                        " " + ShellQuote(password);
  for (const std::string& table : tables) command += " " + ShellQuote(table);
  return RunShell(command);
}

}  // namespace vantrel::test_support
