#pragma once
// Helpers every test program shares: a temporary folder, whole-file reads and writes,
// running a shell command or a program with its output captured, and mdb-export's CSV.
// Everything in tests/support is in this one namespace, vantrel::test_support.

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::test_support {

// The file:// address of a local folder: "file:///tmp/x", "file:///C:/Users/x".
std::string FileUrl(const std::filesystem::path& folder);

// A fresh folder under the system's temporary folder, named |prefix| plus a unique tail,
// removed with everything in it. Throws when the folder cannot be made.
class TempDir {
 public:
  explicit TempDir(std::string_view prefix = "vantrel-test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The folder as the program holds it: UTF-8 text with a trailing separator.
  std::string WorkDir() const { return path_.string() + "/"; }
  // The path of |name| in the folder, as text.
  std::string Sub(std::string_view name) const { return (path_ / name).string(); }
  // File names in the folder, sorted.
  std::vector<std::string> Names() const;

 private:
  std::filesystem::path path_;
};

// The whole file; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);
std::vector<unsigned char> ReadBytes(const std::filesystem::path& path);
// Replaces the file with |bytes|.
void WriteFile(const std::filesystem::path& path, std::string_view bytes);
// Entry names of |dir|, sorted; none when it cannot be listed (a folder that is not there).
std::vector<std::string> FileNames(const std::filesystem::path& dir);
// Writes |bytes| over the file itself (the same file, not a new one under its name) and cuts
// it to their length; with |keep_time| its modification time is put back, so only the change
// time tells. Throws when the file cannot be rewritten.
void RewriteInPlace(const std::filesystem::path& path, std::string_view bytes, bool keep_time);

// "\n" line ends to the CR LF of the program's pages and documents, so expected text can be
// written as raw strings.
std::string Crlf(std::string_view text);

// |size| bytes that differ from one position to the next, so a lost or doubled block shows.
std::string PatternBytes(std::size_t size, unsigned seed);

struct CommandResult {
  int exit_code = -1;  // -1: not started, killed or ended by a signal
  std::string out;
  std::string err;
  bool timed_out = false;
};

// Runs |command| through /bin/sh, capturing standard output only (err stays empty).
CommandResult RunShell(const std::string& command);
// |text| quoted for the shell.
std::string ShellQuote(const std::string& text);

// A program started directly, with exactly |env| as its environment and /dev/null as its
// input. Its standard output and error go to |out_file| and |err_file| and are read back
// when it ends; after |limit| it is killed and timed_out set. On Windows the arguments are
// quoted for the C runtime's parser (CreateProcessW, no shell), SystemRoot is added to |env|
// when it is missing, and the output keeps the CR LF line ends Windows programs write.
struct Command {
  std::vector<std::string> args;  // args[0] is the program's path
  std::vector<std::string> env;
  std::filesystem::path out_file;
  std::filesystem::path err_file;
  std::chrono::milliseconds limit = std::chrono::minutes(2);
};
CommandResult RunCommand(const Command& command);

// "NAME=value" for each sanitizer setting in this process's environment, so a sanitized
// child reports the way the test run asked for.
std::vector<std::string> SanitizerEnvironment();

// Splits CSV text (fields quoted with ", "" inside, rows ended by LF, CR outside quotes
// dropped) into rows of fields.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text);

}  // namespace vantrel::test_support
