#pragma once
// vantrel [--config PATH] [--headless] [--once] [--help] [--version]

#include <string>

#include "common/status.h"

namespace vantrel::app {

struct CommandLine {
  std::string config;  // empty: looked for (config_lookup.h)
  bool headless = false;
  bool once = false;
  bool help = false;
  bool version = false;
};

// Exit codes of the program.
inline constexpr int kExitOk = 0;
inline constexpr int kExitCycleFailed = 1;  // --once: a due slot was not built and sent
inline constexpr int kExitUsage = 2;        // bad command line or settings
inline constexpr int kExitRunning = 3;      // another instance is running
inline constexpr int kExitCannotStart = 4;  // no working folder, no lock file

// The log's last line: "Vantrel ended with exit code N".
std::string ExitLine(int code);

Result<CommandLine> ParseCommandLine(int argc, const char* const* argv);

// The --help text: options, the settings file, every environment variable (never a value),
// signals and exit codes. The manual page is made from it.
std::string HelpText();

// The parts of the help text both programs share: a line for each setting's environment
// variable, and the exit codes.
std::string SettingVariablesHelp();
std::string ExitCodesHelp();

}  // namespace vantrel::app
