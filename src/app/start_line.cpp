#include "app/start_line.h"

namespace vantrel::app {

std::string WithoutAccount(const std::string& address) {
  const auto scheme_end = address.find("://");
  const std::size_t host_start = scheme_end == std::string::npos ? 0 : scheme_end + 3;
  const auto path_start = address.find('/', host_start);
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
    text += ", feed server " + WithoutAccount(settings.FeedHost);
    std::string accounts;
    if (!settings.FeedMapUser.empty()) accounts = settings.FeedMapUser;
    if (!settings.FeedSiteUser.empty() && settings.FeedSiteUser != settings.FeedMapUser)
      accounts += (accounts.empty() ? "" : " and ") + settings.FeedSiteUser;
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
    text = "centre's web server " + (host.empty() ? std::string("(no WebIP)") : WithoutAccount(host));
    if (!folder.empty()) text += " folder " + folder;
    if (!user.empty()) text += " as user " + user;
  }
  text += web_remote ? ", site also sent to the feed server (WebR on)" : ", site not sent to the feed server (WebR off)";
  return text;
}

}  // namespace vantrel::app
