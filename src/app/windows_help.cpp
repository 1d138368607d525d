#include "app/windows_help.h"

#include "app/command_line.h"

namespace vantrel::app {

std::string WindowsHelpText() {
  std::string text =
      "Usage: vantrel [--config PATH] [--headless] [--once] [--help] [--version]\n"
      "\n"
      "Publishes a dispatch centre's incidents, resources and statistics as a small web site.\n"
      "On a timer it reads the dispatch product's database Korvex.mdb (read-only), builds the\n"
      "pages and uploads them by FTP, FTPS or into local folders. It shows a small window and\n"
      "an icon in the notification area; with --headless it runs on the console and logs what\n"
      "it does. vantrel.exe is the console program, vantrelw.exe the same program without a\n"
      "console window.\n"
      "\n"
      "Options:\n"
      "  --config PATH  the settings file (see Settings file)\n"
      "  --headless     no window: the log on standard output and standard error only\n"
      "  --once         start up, run one update cycle with every page due, then exit\n"
      "  --help         this text\n"
      "  --version      the program's version\n"
      "\n"
      "Settings file:\n"
      "  An INI file whose section [Vantrel] holds KEY = VALUE lines. Vantrel reads the file\n"
      "  named by --config, else by VANTREL_CONFIG, else the first that exists of\n"
      "  %APPDATA%\\Vantrel\\vantrel.ini and %ProgramData%\\Vantrel\\vantrel.ini. A program\n"
      "  outside the Program Files folders reads vantrel.ini in its own folder instead, and\n"
      "  DispatchDir defaults to that folder; installed, DispatchDir must be set.\n"
      "\n"
      "Environment:\n"
      "  VANTREL_CONFIG               the settings file, when --config is not given\n"
      "  LOCALAPPDATA                 the folder of the lock (Vantrel) and of the working folder\n"
      "                               (Vantrel\\work); else TEMP\n"
      "  Each setting may also be given as VANTREL_ and its name in capitals; the environment\n"
      "  wins over the file:\n";
  text += SettingVariablesHelp();
  text +=
      "\n"
      "Stopping:\n"
      "  The Stop button, closing the window, Ctrl+C or Ctrl+Break, closing the console, logging\n"
      "  off and shutting down stop Vantrel: at once when idle, else at the next safe point of\n"
      "  the cycle. Changed settings take effect when Vantrel is started again.\n"
      "\n";
  text += ExitCodesHelp();
  return text;
}

}  // namespace vantrel::app
