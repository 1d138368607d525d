/*
 * Checks ParseSampleOptions from three sides: the defaults of an empty command line, accepted
 * values for the options, and the exact message for each kind of bad argument. No file is opened,
 * since the parser only stores paths. Changing the wording of an error or a default value means
 * changing the expectations here too.
 */
#include "korvex_sample/sample_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvex_sample {
namespace {

using Args = std::vector<std::string>;

// The date is spelled out instead of using kDefaultToday, so a change of that constant shows up
// here.
TEST(SampleOptions, DefaultsNeedNoClock) {
  const auto options = ParseSampleOptions({});
  ASSERT_TRUE(options.ok());
  EXPECT_EQ("Korvex.mdb", options->out.string());
  EXPECT_EQ((vantrel::DateTime{2026, 12, 31, 0, 0, 0}), options->today);
  EXPECT_FALSE(options->today_now);
  EXPECT_TRUE(options->password.empty());
  EXPECT_TRUE(options->from.empty());
}

TEST(SampleOptions, ReadsEveryOption) {
  // Mixes the "--name=value" and two-argument forms. The seed is the largest 64-bit unsigned
  // value, 0 and 2000000 are the ends of the count range, and 2024-02-29 is a leap day. The empty
  // web password shows that a separate empty argument is a value too.
  const auto options = ParseSampleOptions(
      {"--out", "x.mdb", "--seed=18446744073709551615", "--incidents", "0", "--resources", "7",
       "--strikes=2000000", "--today", "2024-02-29", "--password", "pw", "--web-password", "",
       "--param", "WebIP=ftp.example.test", "--param", "VTMap=0"});
  ASSERT_TRUE(options.ok()) << options.status().message();
  EXPECT_EQ("x.mdb", options->out.string());
  EXPECT_EQ(18446744073709551615ULL, options->seed);
  EXPECT_EQ(0, options->incidents);
  EXPECT_EQ(7, options->resources);
  EXPECT_EQ(2000000, options->strikes);
  EXPECT_EQ((vantrel::DateTime{2024, 2, 29, 0, 0, 0}), options->today);
  EXPECT_EQ("pw", options->password);
  EXPECT_EQ("", options->web_password);
  // An ASSERT, because the lines after it index into the vector.
  ASSERT_EQ(2u, options->params.size());
  EXPECT_EQ("WebIP", options->params[0].code);
  EXPECT_EQ("ftp.example.test", options->params[0].text);
  EXPECT_EQ("0", options->params[1].text);

  const auto now = ParseSampleOptions({"--today", "now"});
  ASSERT_TRUE(now.ok());
  EXPECT_TRUE(now->today_now);
  const auto help = ParseSampleOptions({"--help"});
  ASSERT_TRUE(help.ok());
  EXPECT_TRUE(help->help);
  // Needs a parse of its own, as --from is refused next to options like --seed. The two that may
  // go with it are given here.
  const auto from = ParseSampleOptions({"--from", "in.json", "--out", "o.mdb", "--password", "p"});
  ASSERT_TRUE(from.ok()) << from.status().message();
  EXPECT_EQ("in.json", from->from.string());
}

struct BadArgs {
  Args args;
  const char* message;
};

TEST(SampleOptions, BadArgumentsAreNamed) {
  // Each row breaks one rule, some just past the edge: 2000001 is one above the limit, and
  // February 30 has the right form but is no real day.
  const BadArgs cases[] = {
      {{"--size", "3"}, "unknown option --size (see --help)"},
      {{"out.mdb"}, "unexpected argument \"out.mdb\" (see --help)"},
      {{"--incidents"}, "--incidents needs a value"},
      {{"--out", "--seed", "5"}, "--out needs a file name, not the option --seed"},
      {{"--incidents", "-1"}, "--incidents: \"-1\" is not a whole number in 0..2000000"},
      {{"--incidents", "2000001"}, "--incidents: \"2000001\" is not a whole number in 0..2000000"},
      {{"--resources", "12x"}, "--resources: \"12x\" is not a whole number in 0..20000"},
      {{"--strikes="}, "--strikes: \"\" is not a whole number in 0..2000000"},
      {{"--seed", "-5"}, "--seed: \"-5\" is not a whole number 0 or more"},
      {{"--today", "2026-02-30"}, "--today: \"2026-02-30\" is not a date YYYY-MM-DD or \"now\""},
      {{"--today", "2026-12-31 10:00:00"},
       "--today: \"2026-12-31 10:00:00\" is not a date YYYY-MM-DD or \"now\""},
      {{"--param", "=x"}, "--param: \"=x\" is not CODE=TEXT"},
      {{"--param", "VTMap"}, "--param: \"VTMap\" is not CODE=TEXT"},
      {{"--out", ""}, "--out needs a file name"},
      {{"--from", "a.json", "--seed", "2"},
       "--seed cannot be used with --from: the JSON file gives the whole database"},
  };
  for (const BadArgs& c : cases) {
    // Adds the expected message to a failure report, which tells the rows apart. A failed ASSERT
    // below ends the whole test, so later rows are not tried.
    SCOPED_TRACE(c.message);
    const auto options = ParseSampleOptions(c.args);
    ASSERT_FALSE(options.ok());
    EXPECT_EQ(vantrel::ErrorCode::kInvalidInput, options.status().code());
    EXPECT_EQ(c.message, options.status().message());
  }
}

}  // namespace
}  // namespace korvex_sample
