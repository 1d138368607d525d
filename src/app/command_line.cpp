#include "app/command_line.h"

#include <string>
#include <string_view>

#include "app/settings_file.h"

namespace vantrel::app {

std::string ExitLine(int code) { return "Vantrel ended with exit code " + std::to_string(code); }

Result<CommandLine> ParseCommandLine(int argc, const char* const* argv) {
  CommandLine out;
  bool config_given = false;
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
    } else if (arg == "--config" || arg.rfind("--config=", 0) == 0) {
      if (config_given) return Error(ErrorCode::kInvalidInput, "--config is given more than once");
      config_given = true;
      if (arg == "--config") {
        if (i + 1 >= argc || argv[i + 1][0] == '\0')
          return Error(ErrorCode::kInvalidInput, "--config needs a file name");
        // "--config --once" has lost its file name: a file of that name is "./--once".
        if (std::string_view(argv[i + 1]).rfind("--", 0) == 0)
          return Error(ErrorCode::kInvalidInput,
                       "--config needs a file name, not the option " + std::string(argv[i + 1]));
        out.config = argv[++i];
      } else {
        out.config = std::string(arg.substr(9));
        if (out.config.empty()) return Error(ErrorCode::kInvalidInput, "--config needs a file name");
      }
    } else {
      return Error(ErrorCode::kInvalidInput, "unknown option " + std::string(arg) + " (see --help)");
    }
  }
  return out;
}

std::string SettingVariablesHelp() {
  std::string text;
  for (const SettingKey& key : SettingKeys()) {
    std::string line = "  " + EnvName(key.name);
    line.resize(31, ' ');
    text += line + key.name + " (default: " + key.default_text + ")" + (key.secret ? ", secret" : "") + "\n";
  }
  return text;
}

std::string ExitCodesHelp() {
  return "Exit codes:\n"
         "  0  done (--once: every due page built and sent)\n"
         "  1  --once: the update cycle did not complete\n"
         "  2  bad command line or settings\n"
         "  3  another instance is running\n"
         "  4  no working folder or lock file could be used\n";
}

std::string HelpText() {
  std::string text =
      "Usage: vantrel [--config PATH] [--headless] [--once] [--help] [--version]\n"
      "\n"
      "Publishes a dispatch centre's incidents, resources and statistics as a small web site.\n"
      "On a timer it reads the dispatch product's database Korvex.mdb (read-only), builds the\n"
      "pages and uploads them by FTP, FTPS or into local folders. With a display it shows a\n"
      "small window and a tray icon; with --headless, under a service manager, without a\n"
      "display or with one it cannot open, it runs on the console and logs what it does.\n"
      "\n"
      "Options:\n"
      "  --config PATH  the settings file (see Settings file)\n"
      "  --headless     no window: the log on standard output and standard error only\n"
      "  --once         start up, run one update cycle with every page due, then exit\n"
      "  --help, -h     this text\n"
      "  --version      the program's version\n"
      "\n"
      "Settings file:\n"
      "  An INI file whose section [Vantrel] holds KEY = VALUE lines. Vantrel reads the file\n"
      "  named by --config, else by VANTREL_CONFIG, else the first that exists of\n"
      "  ${XDG_CONFIG_HOME:-~/.config}/vantrel/vantrel.ini and /etc/vantrel/vantrel.ini\n"
      "  (PREFIX/etc/vantrel/vantrel.ini when installed under another PREFIX than /usr).\n"
      "  A program run from its build folder or its own folder reads vantrel.ini there\n"
      "  instead. When installed, DispatchDir has no default and must be set.\n"
      "\n"
      "Environment:\n"
      "  VANTREL_CONFIG               the settings file, when --config is not given\n"
      "  RUNTIME_DIRECTORY            a folder of the lock file (set by systemd)\n"
      "  STATE_DIRECTORY              the working folder is its subfolder work (set by systemd)\n"
      "  XDG_RUNTIME_DIR              the user's runtime folder (else /run/user/UID): its vantrel\n"
      "                               is the working folder without WorkDir, and a folder of the lock\n"
      "  XDG_CACHE_HOME, HOME         the cache folder (else ~/.cache): its vantrel/work is the next\n"
      "                               working folder, and vantrel a folder of the lock\n"
      "  JOURNAL_STREAM               log lines carry the journal's priority prefix (set by systemd)\n"
      "  Each setting may also be given as VANTREL_ and its name in capitals; the environment\n"
      "  wins over the file:\n";
  text += SettingVariablesHelp();
  text +=
      "\n"
      "Signals:\n"
      "  SIGTERM, SIGINT  stop: at once when idle, else at the next safe point of the cycle\n"
      "  SIGHUP           re-read the settings file when the program is next idle\n"
      "\n";
  text += ExitCodesHelp();
  return text;
}

}  // namespace vantrel::app
