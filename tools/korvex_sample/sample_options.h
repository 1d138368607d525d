#pragma once
// The command line of korvex-sample.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/date_time.h"
#include "common/status.h"

namespace korvex_sample {

// The day the generated data runs up to when --today is not given. A fixed day, so that a
// seed alone decides the file.
inline constexpr vantrel::DateTime kDefaultToday{2026, 12, 31, 0, 0, 0};

struct ParamOverride {
  std::string code;
  std::string text;
};

struct SampleOptions {
  std::filesystem::path out = "Korvex.mdb";
  std::uint64_t seed = 1;
  std::int32_t incidents = 300;
  std::int32_t resources = 40;
  std::int32_t strikes = 60;
  vantrel::DateTime today = kDefaultToday;  // date only
  bool today_now = false;                   // --today now: the caller puts the clock's date in
  std::string password;                     // the database password; empty: none
  std::string web_password = "demo-web";    // stored shifted as Param Counter2
  std::vector<ParamOverride> params;        // --param CODE=TEXT, in order
  std::filesystem::path from;               // --from FILE.json; empty: generate
  bool help = false;
};

// Parses the arguments after the program name. Errors are kInvalidInput with a message
// that names the option.
vantrel::Result<SampleOptions> ParseSampleOptions(const std::vector<std::string>& args);

// The --help text, lines ended by LF.
std::string SampleUsage();

}  // namespace korvex_sample
