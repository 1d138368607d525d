#include "app/windows_config_lookup.h"

namespace vantrel::app {
namespace {

// A folder in one form for comparing: lower case ASCII letters, backslashes, no trailing
// separator.
std::string Comparable(std::string dir) {
  for (char& c : dir) {
    if (c == '/') c = '\\';
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  while (!dir.empty() && dir.back() == '\\') dir.pop_back();
  return dir;
}

std::string Child(const std::string& dir, const std::string& name) {
  if (dir.empty()) return {};
  const bool ends = dir.back() == '\\' || dir.back() == '/';
  return dir + (ends ? "" : "\\") + name;
}

}  // namespace

bool RunsInstalledOnWindows(const std::string& program_dir, const std::vector<std::string>& program_files) {
  const std::string dir = Comparable(program_dir);
  for (const std::string& base : program_files) {
    const std::string folder = Comparable(base);
    if (folder.empty()) continue;
    if (dir.size() > folder.size() && dir.compare(0, folder.size(), folder) == 0 && dir[folder.size()] == '\\')
      return true;
  }
  return false;
}

std::string WindowsMachineSettingsFile(const std::string& program_data) {
  return Child(Child(program_data, "Vantrel"), "vantrel.ini");
}

ConfigPlace FindWindowsSettingsFile(const WindowsConfigLookup& lookup,
                                    const std::function<bool(const std::string&)>& file_exists) {
  if (!lookup.option.empty()) return {lookup.option, true};
  if (!lookup.vantrel_config.empty()) return {lookup.vantrel_config, true};
  if (!RunsInstalledOnWindows(lookup.program_dir, lookup.program_files))
    return {Child(lookup.program_dir, "vantrel.ini"), false};
  const std::string user_file = Child(Child(lookup.app_data, "Vantrel"), "vantrel.ini");
  if (!user_file.empty() && file_exists(user_file)) return {user_file, false};
  const std::string machine_file = WindowsMachineSettingsFile(lookup.program_data);
  if (!machine_file.empty() && file_exists(machine_file)) return {machine_file, false};
  return {};
}

}  // namespace vantrel::app
