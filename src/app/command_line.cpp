#include "app/command_line.h"

#include <string_view>

#include "app/settings_file.h"

namespace vantrel::app {

Result<CommandLine> ParseCommandLine(int argc, const char* const* argv) {
  CommandLine out;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--headless") {
      out.headless = true;
    } else if (arg == "--once") {
      out.once = true;
    } else if (arg == "--help" || arg == "-h") {
      out.help = true;
    } else if (arg == "--version") {
      out.version = true;
    } else if (arg == "--config") {
      if (i + 1 >= argc) return Error(ErrorCode::kInvalidInput, "--config needs a file name");
      out.config = argv[++i];
    } else if (arg.rfind("--config=", 0) == 0) {
      out.config = std::string(arg.substr(9));
      if (out.config.empty()) return Error(ErrorCode::kInvalidInput, "--config needs a file name");
    } else {
      return Error(ErrorCode::kInvalidInput, "unknown option " + std::string(arg) + " (see --help)");
    }
  }
  return out;
}

std::string HelpText(const std::string& default_config) {
  std::string text =
      "Usage: vantrel [--config PATH] [--headless] [--once] [--help] [--version]\n"
      "\n"
      "Publishes the dispatch centre's incidents, resources and statistics as a web site,\n"
      "on a timer.\n"
      "\n"
      "  --config PATH  settings file (default " + default_config + ")\n"
      "  --headless     console front end: status lines on standard output, Ctrl+C stops\n"
      "  --once         start up, run one update cycle with every page due, then exit\n"
      "  --help         this text\n"
      "  --version      the program's version\n"
      "\n"
      "Settings file: section [Vantrel], KEY = VALUE lines. Each key may also be set by an\n"
      "environment variable, which wins over the file:\n";
  for (const SettingKey& key : SettingKeys()) {
    std::string line = "  " + EnvName(key.name);
    line.resize(30, ' ');
    text += line + key.name + " (default: " + key.default_text + ")" + (key.secret ? ", secret" : "") + "\n";
  }
  text +=
      "\n"
      "Exit codes: 0 done (--once: every due page built and sent); 1 --once: the cycle did not\n"
      "complete; 2 bad command line or settings; 3 another instance is running; 4 no working\n"
      "folder or lock file could be used.\n";
  return text;
}

}  // namespace vantrel::app
