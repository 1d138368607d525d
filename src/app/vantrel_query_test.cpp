// vantrel-query as an administrator runs it.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {
namespace fs = std::filesystem;

TEST(VantrelQuery, ReadsWithItsOptionsAndRefusesTheRest) {
#if !defined(VANTREL_QUERY_PROGRAM) || !defined(VANTREL_KORVEX_SAMPLE)
  GTEST_SKIP() << "vantrel-query or korvex-sample is not part of this build";
#else
  vantrel::test_support::TempDir temp("vantrel-query");
  const std::string dir = temp.path().string();
  const std::string db = dir + "/Korvex.mdb";
  const std::string write = std::string(VANTREL_KORVEX_SAMPLE) + " --out " + db +
                            " --seed 2 --incidents 5 --today 2026-12-31 --password s3cret > /dev/null";
  ASSERT_EQ(0, std::system(write.c_str()));
  const std::string config = dir + "/vantrel.ini";
  std::ofstream(config) << "[Vantrel]\nDispatchDir = " << dir << "\nDatabasePassword = s3cret\n";
  fs::permissions(config, fs::perms::owner_read | fs::perms::owner_write);
  const std::string odd_config = dir + "/odd.ini";
  std::ofstream(odd_config) << "[Vantrel]\nDispatchDir = " << dir
                            << "\nDatabasePassword = s3cret\nColour = blue\n";
  fs::permissions(odd_config, fs::perms::owner_read | fs::perms::owner_write);
  const std::string select = "SELECT ParamCode FROM Param WHERE ParamCode = 'CenterID'";

  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> env;
    int exit_code;
    std::string out;  // the whole standard output, or the start of it
    std::string err_part;
  };
  const Case kCases[] = {
      {"version", {"--version"}, {}, 0, "vantrel-query 1.0.0\n", ""},
      {"password and folder from the settings file", {"--config", config, select}, {}, 0,
       "ParamCode\nCenterID\n", ""},
      {"--db=PATH with the password from the environment", {"--db=" + db, "--password-env", "PW", select},
       {"PW=s3cret"}, 0, "ParamCode\nCenterID\n", ""},
      {"wrong password", {"--db", db, select}, {}, 1, "", ""},
      {"a statement that deletes", {"--config", config, "DELETE FROM Param"}, {}, 2, "",
       "vantrel-query: vantrel-query only reads: DELETE statements change data and are refused"},
      {"a table made from a select", {"--config", config, "SELECT * INTO X FROM Param"}, {}, 2, "",
       "SELECT ... INTO makes a table and is refused"},
      {"unknown option", {"--bogus", select}, {}, 2, "", "vantrel-query: unknown option --bogus (see --help)"},
      {"no statement", {"--db", db}, {}, 2, "", "vantrel-query: no statement given"},
      {"--db without a value", {select, "--db"}, {}, 2, "", "--db needs a value"},
      {"--config with an empty value", {"--config", "", select}, {}, 2, "", "--config needs a value"},
      {"the settings file's warnings", {"--config", odd_config, select}, {}, 0,
       "ParamCode\nCenterID\n", "vantrel-query: " + odd_config + ":4: unknown setting ignored"},
      {"two statements", {select, select}, {}, 2, "", "give one statement only"},
      {"missing settings file", {"--config", dir + "/none.ini", select}, {}, 2, "", "settings file not found"},
      // abs() of the smallest 64-bit integer fails the step that reaches CenterID's row.
      {"a result that fails part-way",
       {"--config", config,
        "SELECT ParamCode FROM Param WHERE abs(CASE WHEN ParamCode = 'CenterID' THEN -9223372036854775807 - 1 "
        "ELSE 1 END) > 0"},
       {}, 1, "ParamCode\n", "integer overflow"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    vantrel::test_support::Command command;
    command.args = c.args;
    command.args.insert(command.args.begin(), VANTREL_QUERY_PROGRAM);
    command.env = c.env;
    for (std::string& s : vantrel::test_support::SanitizerEnvironment()) command.env.push_back(s);
    command.out_file = dir + "/out.txt";
    command.err_file = dir + "/err.txt";
    const auto run = vantrel::test_support::RunCommand(command);
    EXPECT_EQ(c.exit_code, run.exit_code) << run.out << run.err;
    EXPECT_EQ(0u, run.out.find(c.out)) << run.out;
    if (!c.err_part.empty()) {
      EXPECT_NE(std::string::npos, run.err.find(c.err_part)) << run.err;
    }
    EXPECT_EQ(std::string::npos, run.err.find("s3cret")) << run.err;
  }
#endif
}

}  // namespace
