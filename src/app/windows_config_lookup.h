#pragma once
// Where the Windows build looks for its settings file, and whether it runs installed.
//
// Installed (the program lies in a Program Files folder): --config, then %VANTREL_CONFIG%,
// then the first file that exists of %APPDATA%\Vantrel\vantrel.ini (the user's own) and
// %ProgramData%\Vantrel\vantrel.ini (the machine's); none: no file. Run from any other
// folder (a copy beside the dispatch product, a build folder): --config, then
// %VANTREL_CONFIG%, then vantrel.ini in the program's folder, a missing one meaning "no
// settings".
//
// Plain text work on the paths given, so it is checked on every platform.

#include <functional>
#include <string>
#include <vector>

#include "app/config_lookup.h"

namespace vantrel::app {

struct WindowsConfigLookup {
  std::string option;          // --config, empty when not given
  std::string vantrel_config;  // %VANTREL_CONFIG%
  std::string app_data;        // %APPDATA%, the user's roaming application data
  std::string program_data;    // %ProgramData%, the machine's application data
  std::string program_dir;     // the program file's folder, no trailing separator
  // %ProgramFiles%, %ProgramW6432% and %ProgramFiles(x86)%; empty ones are ignored.
  std::vector<std::string> program_files;
};

// Whether |program_dir| lies inside one of |program_files| (letter case and the kind of
// separator aside).
bool RunsInstalledOnWindows(const std::string& program_dir, const std::vector<std::string>& program_files);

// The machine's settings file: PROGRAMDATA\Vantrel\vantrel.ini.
std::string WindowsMachineSettingsFile(const std::string& program_data);

ConfigPlace FindWindowsSettingsFile(const WindowsConfigLookup& lookup,
                                    const std::function<bool(const std::string&)>& file_exists);

}  // namespace vantrel::app
