// The korvex-sample program as a user runs it.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "support/mdb_readers.h"

namespace korvex_sample {
namespace {

using vantrel::test_support::RunShell;
using vantrel::test_support::ShellQuote;
using vantrel::test_support::TempDir;

// Quoted for the shell, since the build folder's path may hold spaces.
std::string Program() {
  return ShellQuote(VANTREL_BINARY_DIR "/tools/korvex_sample/korvex-sample");
}

TEST(SampleProgram, WritesTheJsonForm) {
  TempDir dir;
  const auto json = dir.path() / "in.json";
  std::ofstream(json) << R"({"tables": [{"name": "VTFields",
      "columns": [{"name": "Describe", "type": "text", "size": 50}, {"name": "Sequence", "type": "long"}],
      "rows": [["Name", 1], ["Date/Time", -1]]}]})";
  const auto out = dir.path() / "Korvex.mdb";
  // Standard error is merged into the captured output, so the empty text expected below means the
  // program stays silent on both streams.
  const auto run = RunShell(Program() + " --from " + ShellQuote(json.string()) + " --out " +
                            ShellQuote(out.string()) + " 2>&1");
  EXPECT_EQ(0, run.exit_code) << run.out;
  EXPECT_EQ("", run.out);
  EXPECT_EQ((std::vector<std::vector<std::string>>{{"Name", "1"}, {"Date/Time", "-1"}}),
            vantrel::test_support::ExportTable(out, "VTFields"));
}

// Passes sizes, seed and day on the command line and counts the exported rows, which shows that
// the options reach the generator.
TEST(SampleProgram, GeneratesWithTheGivenSizes) {
  TempDir dir;
  const auto out = dir.path() / "s.mdb";
  const auto run = RunShell(Program() + " --incidents 25 --resources 4 --strikes 3 --seed 9 " +
                            "--today 2025-07-04 --out " + ShellQuote(out.string()) + " 2>&1");
  ASSERT_EQ(0, run.exit_code) << run.out;
  const auto incidents = vantrel::test_support::ExportTable(out, "Incident");
  ASSERT_EQ(25u, incidents.size());
  // Compared as text: with the year first and fixed widths, text order is time order.
  for (const auto& row : incidents) EXPECT_LE(row[1], "2025-07-04 23:59:59");
  bool backup_found = false;
  for (const auto& row : vantrel::test_support::ExportTable(out, "Param")) {
    if (row[1] == "BUlast") backup_found = row[3] == "07/03/2025 23:05";
  }
  EXPECT_TRUE(backup_found) << "the settings follow --today";
  EXPECT_EQ(4u, vantrel::test_support::ExportTable(out, "Resource").size());
  EXPECT_EQ(3u, vantrel::test_support::ExportTable(out, "Lightning").size());
}

// One failing run. |args| goes to the shell as it stands, so a case must bring its own quoting.
struct Failure {
  std::string args;
  int exit_code;
  std::string message;  // standard error starts so, and is one line
};

// A newline at the end together with a count of exactly one newline proves that the message is a
// single line.
void ExpectOneLineStartingWith(const std::string& start, const std::string& err) {
  EXPECT_TRUE(err.starts_with(start)) << err;
  EXPECT_TRUE(err.ends_with("\n")) << err;
  EXPECT_EQ(1, std::count(err.begin(), err.end(), '\n')) << err;
}

TEST(SampleProgram, FailsWithAMessageAndWritesNothing) {
  TempDir dir;
  const auto bad_json = dir.path() / "bad.json";
  std::ofstream(bad_json)
      << R"({"tables": [{"name": "T", "columns": [{"name": "A", "type": "long"}],
      "rows": [["x"]]}]})";
  // Exit code 2 stands for options that do not parse and 1 for a failure while writing. The
  // 21-character password gets through parsing and is refused later, hence 1. Messages without a
  // closing newline here are checked as a prefix.
  const Failure cases[] = {
      {"--frobnicate", 2, "korvex-sample: unknown option --frobnicate (see --help)\n"},
      // What the user typed is shown, not acted on by the terminal.
      {"\"$(printf '%s\\033[31m' --bogus)\"", 2, "korvex-sample: unknown option --bogus\\x1B[31m (see --help)\n"},
      {"--incidents lots", 2,
       "korvex-sample: --incidents: \"lots\" is not a whole number in 0..2000000\n"},
      {"--password 123456789012345678901", 1, "korvex-sample: database password "},
      {"--from " + ShellQuote(bad_json.string()), 1,
       "korvex-sample: " + bad_json.string() + ": table \"T\", column \"A\", row 1: "},
  };
  for (const Failure& c : cases) {
    SCOPED_TRACE(c.args);
    // The order of the redirections matters: standard error is first pointed at the captured pipe,
    // then standard output is dropped. Reversed, both would go to /dev/null and the message would
    // be lost.
    const auto run = RunShell(Program() + " " + c.args + " --out " +
                              ShellQuote((dir.path() / "o.mdb").string()) + " 2>&1 >/dev/null");
    EXPECT_EQ(c.exit_code, run.exit_code);
    ExpectOneLineStartingWith(c.message, run.out);
  }
  // All cases share the folder, so a database, picture or temporary file left by any of them would
  // show up here.
  EXPECT_EQ(std::vector<std::string>{"bad.json"}, dir.Names());
}

}  // namespace
}  // namespace korvex_sample
