#include "app/start_line.h"

#include <string_view>

namespace vantrel::app {
namespace {

// A value that would be refused before any connect (a line break or NUL in it) is not shown
// either: it may be an attempt to smuggle a command to a server.
std::string Shown(const std::string& value, const char* setting) {
  if (value.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos) return value;
  return std::string("(") + setting + " refused: it holds a line break)";
}

}  // namespace

std::string WithoutAccount(const std::string& address) {
  const auto scheme_end = address.find("://");
  const std::size_t host_start = scheme_end == std::string::npos ? 0 : scheme_end + 3;
  const auto path_start = address.find('/', host_start);
  if (path_start != std::string::npos && address.find('@', path_start) != std::string::npos)
    return "(not shown: an \"@\" after a \"/\" may end a password)";
  const auto at = address.rfind('@', path_start == std::string::npos ? std::string::npos : path_start);
  if (at == std::string::npos || at < host_start) return address;
  return address.substr(0, host_start) + address.substr(at + 1);
}

std::string SettingsSummary(const std::string& settings_file, const shell::Settings& settings,
                            const std::string& work_dir) {
  std::string text = settings_file.empty() ? "no settings file" : "settings " + settings_file;
  text += ", dispatch folder " + settings.DispatchDir;
  if (!work_dir.empty()) text += ", working folder " + work_dir;
  if (settings.FeedHost.empty()) {
    text += ", no feed server";
  } else {
    text += ", feed server " + Shown(WithoutAccount(settings.FeedHost), "FeedHost");
    std::string accounts;
    if (!settings.FeedMapUser.empty()) accounts = Shown(settings.FeedMapUser, "FeedMapUser");
    if (!settings.FeedSiteUser.empty() && settings.FeedSiteUser != settings.FeedMapUser)
      accounts += (accounts.empty() ? "" : " and ") + Shown(settings.FeedSiteUser, "FeedSiteUser");
    if (!accounts.empty()) text += " (accounts " + accounts + ")";
  }
  return text;
}

std::string SiteTargets(bool web_local, const std::string& host, const std::string& folder,
                        const std::string& user, bool web_remote) {
  std::string text;
  if (!web_local) {
    text = "centre's web server not used (WebL off)";
  } else {
    text = "centre's web server " +
           (host.empty() ? std::string("(no WebIP)") : Shown(WithoutAccount(host), "WebIP"));
    if (!folder.empty()) text += " folder " + Shown(folder, "WebDir");
    if (!user.empty()) text += " as user " + Shown(user, "WebName");
  }
  text += web_remote ? ", site also sent to the feed server (WebR on)" : ", site not sent to the feed server (WebR off)";
  return text;
}

}  // namespace vantrel::app
