#pragma once
// The program's own settings (the dispatch product's parameters come from its database).
// Plain values; src/app reads them from the settings file and the environment.

#include <string>

#include "common/z5common32.h"

namespace vantrel::shell {

struct Settings {
  // The dispatch product's folder: Korvex.mdb, KXback.gif, and where the map documents are
  // written. No trailing separator. The reader fills in the program's own folder.
  std::string DispatchDir;
  std::string DatabasePassword;  // secret
  // The feed server: ftp://, ftps://, file:// URL or a bare host name. Empty: none
  // configured, every connect to it fails without touching the network.
  std::string FeedHost;
  std::string FeedMapUser;
  std::string FeedMapPass;  // secret
  std::string FeedSiteUser;
  std::string FeedSitePass;  // secret
  std::string PublicSiteAddress = "http://www.example.org/vantrel";
  std::string MapServiceAddress = "http://maps.google.com";
  int PasswordShift = Z5Common32::kDefaultPasswordShift;
  std::string WorkDir;            // empty: the usual candidates
  std::string GeneralDateFormat;  // empty: kDefaultGeneralDatePattern
  std::string CaFile;             // empty: the system's trust store
  int ConnectTimeout = 20;        // seconds
  int ReplyTimeout = 60;
  int StallTimeout = 60;
  // Seconds an upload session may last from its connect; 0: ten times ReplyTimeout.
  int SessionTimeout = 0;
  // Milliseconds the database file must hold still after a new copy before a cycle
  // publishes from it.
  int SettleTime = 250;
};

}  // namespace vantrel::shell
