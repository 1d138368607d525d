#pragma once
// The program's own settings: the [Vantrel] section of an INI file, each key overridable by
// the environment variable VANTREL_ + the key in capitals. Secrets are never put into a
// message or a warning.

#include <map>
#include <string>
#include <vector>

#include "common/status.h"
#include "shell/settings.h"

namespace vantrel::app {

using Environment = std::map<std::string, std::string>;

struct SettingKey {
  const char* name;
  bool secret;
  const char* default_text;  // for --help and the documentation
};

// Every key, in documentation order.
const std::vector<SettingKey>& SettingKeys();
// "VANTREL_" + the key in capitals.
std::string EnvName(const std::string& key);
// The VANTREL_ variables of a process environment (environ). Where the system ignores the
// letter case of variable names (Windows: Vantrel_FeedMapPass is VANTREL_FEEDMAPPASS), so
// does this: |names_ignore_case| takes each name in capitals.
Environment ProgramEnvironment(char** envp, bool names_ignore_case = false);

struct LoadedSettings {
  shell::Settings settings;
  bool file_found = false;
  bool section_found = false;  // the file has a [Vantrel] section
  // Unknown keys, an unreadable-by-others check that failed, and the like; never a secret.
  std::vector<std::string> warnings;
};

// Reads |path| (a missing file is an error only when |must_exist|; an empty path reads no
// file), then applies |env|. Only the section [Vantrel] is read: a file without one, or with
// settings before its first section, is used with a warning that says so; an unknown key is
// a warning that names the nearest known key. Relative folder settings (DispatchDir,
// WorkDir, CaFile) from the file are taken from the file's folder; from the environment,
// from |cwd|. DispatchDir defaults to |default_dispatch_dir| (empty: no default).
// Fails naming the file and line, or the variable, of a value that cannot be used: a number
// out of range, a line that is not KEY = VALUE, a double quote that is not closed, a
// FeedHost address of a scheme other than ftp, ftps and file. No value is put into a
// message.
Result<LoadedSettings> ReadSettings(const std::string& path, bool must_exist, const Environment& env,
                                    const std::string& default_dispatch_dir, const std::string& cwd);

}  // namespace vantrel::app
