#include "app/start_line.h"

#include <gtest/gtest.h>

namespace vantrel::app {
namespace {

TEST(WithoutAccount, DropsTheAccountOnly) {
  struct Case {
    const char* address;
    const char* want;
  };
  const Case kCases[] = {
      {"ftp://map:s3cret@feed.example:2121/dir", "ftp://feed.example:2121/dir"},
      {"ftps://map@feed.example/", "ftps://feed.example/"},
      {"ftp://demo:se/cret@127.0.0.1", "(not shown: an \"@\" after a \"/\" may end a password)"},
      {"ftp://feed.example/dir/a@b", "(not shown: an \"@\" after a \"/\" may end a password)"},
      {"ftp://p@ss:w@rd@feed.example/dir", "ftp://feed.example/dir"},
      {"user:pw@feed.example", "feed.example"},
      {"feed.example", "feed.example"},
      {"file:///srv/feed", "file:///srv/feed"},
      {"", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(c.want, WithoutAccount(c.address));
  }
}

TEST(SettingsSummary, NamesTheTargetsButNoSecret) {
  shell::Settings s;
  s.DispatchDir = "/srv/korvex";
  s.FeedHost = "ftp://map:s3cret@feed.example/";
  s.FeedMapUser = "map";
  s.FeedMapPass = "pw1";
  s.FeedSiteUser = "site";
  s.FeedSitePass = "pw2";
  s.DatabasePassword = "pw3";
  EXPECT_EQ(
      "settings /etc/vantrel/vantrel.ini, dispatch folder /srv/korvex, working folder /var/lib/vantrel/work, "
      "feed server ftp://feed.example/ (accounts map and site)",
      SettingsSummary("/etc/vantrel/vantrel.ini", s, "/var/lib/vantrel/work"));
  s.FeedSiteUser = "map";
  EXPECT_EQ("no settings file, dispatch folder /srv/korvex, feed server ftp://feed.example/ (accounts map)",
            SettingsSummary("", s, ""));
  s.FeedHost.clear();
  EXPECT_EQ("no settings file, dispatch folder /srv/korvex, no feed server", SettingsSummary("", s, ""));

  EXPECT_EQ("centre's web server ftp://web.example folder /site as user centre, site also sent to the feed "
            "server (WebR on)",
            SiteTargets(true, "ftp://centre:pw@web.example", "/site", "centre", true));
  EXPECT_EQ("centre's web server not used (WebL off), site not sent to the feed server (WebR off)",
            SiteTargets(false, "web.example", "", "", false));
}

}  // namespace
}  // namespace vantrel::app
