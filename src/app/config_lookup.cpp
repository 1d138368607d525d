#include "app/config_lookup.h"

#include <string_view>

namespace vantrel::app {
namespace {

std::string_view LastName(std::string_view dir) {
  const auto slash = dir.rfind('/');
  return slash == std::string_view::npos ? dir : dir.substr(slash + 1);
}

std::string Parent(const std::string& dir) {
  const auto slash = dir.rfind('/');
  return slash == std::string::npos ? std::string() : dir.substr(0, slash);
}

}  // namespace

bool RunsInstalled(const std::string& program_dir) {
  const std::string_view last = LastName(program_dir);
  return last == "bin" || last == "sbin";
}

std::string SystemConfigDir(const std::string& program_dir) {
  const std::string prefix = Parent(program_dir);
  if (LastName(prefix) == "usr") return Parent(prefix) + "/etc";
  return prefix + "/etc";
}

ConfigPlace FindSettingsFile(const ConfigLookup& lookup,
                             const std::function<bool(const std::string&)>& file_exists) {
  if (!lookup.option.empty()) return {lookup.option, true};
  if (!lookup.vantrel_config.empty()) return {lookup.vantrel_config, true};
  if (!RunsInstalled(lookup.program_dir)) return {lookup.program_dir + "/vantrel.ini", false};

  std::string user_dir = lookup.xdg_config_home;
  if (user_dir.empty() && !lookup.home.empty()) user_dir = lookup.home + "/.config";
  if (!user_dir.empty()) {
    const std::string user_file = user_dir + "/vantrel/vantrel.ini";
    if (file_exists(user_file)) return {user_file, false};
  }
  const std::string system_file = SystemConfigDir(lookup.program_dir) + "/vantrel/vantrel.ini";
  if (file_exists(system_file)) return {system_file, false};
  return {};
}

}  // namespace vantrel::app
