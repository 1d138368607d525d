#pragma once
// Helpers of the sample generator's tests: a temporary folder and the mdbtools commands.

#include <filesystem>
#include <string>
#include <vector>

namespace korvex_sample::testing {

class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // Names of the files in the folder, sorted.
  std::vector<std::string> Names() const;

 private:
  std::filesystem::path path_;
};

struct CommandOutput {
  int exit_code = -1;
  std::string out;
};

// Runs |command| through /bin/sh, capturing standard output.
CommandOutput RunCommand(const std::string& command);
// |text| quoted for the shell.
std::string ShellQuote(const std::string& text);

// "mdb-export -H -e -T '%Y-%m-%d %H:%M:%S'" of one table, as rows of fields.
std::vector<std::vector<std::string>> ExportTable(const std::filesystem::path& file,
                                                  const std::string& table);

// Splits CSV text (fields quoted with ", "" inside, rows ended by LF) into rows of fields.
std::vector<std::vector<std::string>> SplitCsv(const std::string& text);

std::vector<unsigned char> ReadBytes(const std::filesystem::path& file);

}  // namespace korvex_sample::testing
