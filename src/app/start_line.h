#pragma once
// The lines the log gets when the program starts and when its settings are re-read: what it
// runs with, where it publishes, never a password (an address that carries an account is
// shown without it).

#include <string>

#include "shell/settings.h"

namespace vantrel::app {

// |address| without the "user:password@" part of a "scheme://user:password@host/..." form.
// An "@" after the first "/" may be the end of a password that holds a "/": such an address
// is not shown at all.
std::string WithoutAccount(const std::string& address);

// "settings /etc/vantrel/vantrel.ini, dispatch folder /srv/korvex, working folder /var/lib/
// vantrel/work, feed server ftp://feed.example (accounts map and site)" (one account named
// once); |settings_file| empty: "no settings file".
std::string SettingsSummary(const std::string& settings_file, const shell::Settings& settings,
                            const std::string& work_dir);

// The centre's own web server as the dispatch database names it: "centre's web server
// ftp://web.example folder /site as user centre", or "centre's web server not used (WebL
// off)"; and whether the site also goes to the feed server (WebR).
std::string SiteTargets(bool web_local, const std::string& host, const std::string& folder,
                        const std::string& user, bool web_remote);

// What stands in their place while the site settings have not read from the database: the
// settings' defaults (WebL off) would be told as if they were the centre's.
inline constexpr const char* kSiteTargetsUnread =
    "centre's web server not known yet (the site settings did not read from the dispatch database)";

// SiteTargets once the site settings have read (|settings_read|), else kSiteTargetsUnread.
inline std::string SiteTargetsIfRead(bool settings_read, bool web_local, const std::string& host,
                                     const std::string& folder, const std::string& user,
                                     bool web_remote) {
  return settings_read ? SiteTargets(web_local, host, folder, user, web_remote)
                       : std::string(kSiteTargetsUnread);
}

}  // namespace vantrel::app
