/*
 * Reads one table of a written file by running mdb-export in a shell and splitting its CSV output
 * into rows, throwing when the command fails.
 */
#include "support/sample_export.h"

#include <stdexcept>

namespace korvex_sample::testing {

std::vector<std::vector<std::string>> ExportTable(const std::filesystem::path& file,
                                                  const std::string& table) {
  // With -H no header line is printed, so row 0 is data.
  const CommandResult out = RunShell("mdb-export -H -e -T '%Y-%m-%d %H:%M:%S' " +
                                     ShellQuote(file.string()) + " " + ShellQuote(table));
  if (out.exit_code != 0) throw std::runtime_error("mdb-export failed on " + table);
  return ParseCsv(out.out);
}

}  // namespace korvex_sample::testing
