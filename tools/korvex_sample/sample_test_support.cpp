/*
 * Creates temporary folders that delete themselves, runs shell commands and turns exported tables
 * into rows of text fields. ExportTable ties the parts together: it quotes its arguments with
 * ShellQuote, runs mdb-export through RunCommand, and hands the captured text to SplitCsv.
 * Failures to create a folder or export a table throw, while RunCommand reports its own through
 * the exit code.
 */
#include "korvex_sample/sample_test_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

#include <algorithm>

namespace korvex_sample::testing {

namespace {

// Stores the result of pclose through the pointer, so the int must outlive the pipe.
struct PipeCloser {
  int* status;
  void operator()(std::FILE* pipe) const { *status = pclose(pipe); }
};

}  // namespace

ScratchDir::ScratchDir() {
  // mkdtemp replaces the trailing X characters in place, hence the writable string.
  std::string pattern = (std::filesystem::temp_directory_path() / "korvex-sample-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> ScratchDir::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no specified order, so sorting makes comparisons repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

CommandOutput RunCommand(const std::string& command) {
  CommandOutput result;
  int status = -1;
  {
    // The inner block ends before status is read, because only the pipe's destruction fills it in.
    // If popen fails, the default exit code of -1 is returned.
    std::unique_ptr<std::FILE, PipeCloser> pipe(popen(command.c_str(), "r"), PipeCloser{&status});
    if (!pipe) return result;
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe.get())) > 0) result.out.append(buf, n);
  }
  // A command ended by a signal has no exit status and also yields -1.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    // A single quote cannot appear inside single quotes, so the string is closed, an escaped quote
    // added and the string reopened: it's becomes 'it'\''s'.
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::vector<std::vector<std::string>> ExportTable(const std::filesystem::path& file,
                                                  const std::string& table) {
  const CommandOutput out = RunCommand("mdb-export -H -e -T '%Y-%m-%d %H:%M:%S' " +
                                       ShellQuote(file.string()) + " " + ShellQuote(table));
  if (out.exit_code != 0) throw std::runtime_error("mdb-export failed on " + table);
  return SplitCsv(out.out);
}

std::vector<std::vector<std::string>> SplitCsv(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  bool quoted = false;
  // Set once the current row has any content, so text ending in a line feed gains no extra row,
  // while an unterminated last row is still kept.
  bool any = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
      any = true;
    } else if (c == ',') {
      row.push_back(std::move(field));
      field.clear();
      any = true;
    } else if (c == '\n') {
      row.push_back(std::move(field));
      field.clear();
      rows.push_back(std::move(row));
      row.clear();
      any = false;
    } else {
      field += c;
      any = true;
    }
  }
  if (any) {
    row.push_back(std::move(field));
    rows.push_back(std::move(row));
  }
  return rows;
}

// A file that cannot be opened gives an empty vector, the same as an empty file.
std::vector<unsigned char> ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
}

}  // namespace korvex_sample::testing
