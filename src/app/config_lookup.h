#pragma once
// Where the program's settings file is looked for, and whether the program runs from an
// installed place (a bin folder such as /usr/bin) or from its build or own folder.
//
// Installed: --config, then $VANTREL_CONFIG, then the first file that exists of
// ${XDG_CONFIG_HOME:-~/.config}/vantrel/vantrel.ini and the system's settings folder
// (/etc/vantrel/vantrel.ini for a program in /usr/bin); none: no file. Run from its build or
// own folder: --config, then $VANTREL_CONFIG, then vantrel.ini in the program's folder, a
// missing one meaning "no settings".

#include <functional>
#include <string>

namespace vantrel::app {

struct ConfigLookup {
  std::string option;          // --config, empty when not given
  std::string vantrel_config;  // $VANTREL_CONFIG
  std::string xdg_config_home;
  std::string home;
  std::string program_dir;  // the program file's folder, no trailing separator
};

struct ConfigPlace {
  std::string path;         // empty: no settings file
  bool must_exist = false;  // named by the user: a missing file is an error
};

// Whether |program_dir| is an installed program's folder: its last name is "bin" or "sbin".
bool RunsInstalled(const std::string& program_dir);

// The system's settings folder for a program installed in |program_dir| (PREFIX/bin):
// PREFIX/etc, except /etc for the prefix /usr (so also ROOT/etc for ROOT/usr/bin, a package
// unpacked into a scratch root).
std::string SystemConfigDir(const std::string& program_dir);

ConfigPlace FindSettingsFile(const ConfigLookup& lookup,
                             const std::function<bool(const std::string&)>& file_exists);

}  // namespace vantrel::app
