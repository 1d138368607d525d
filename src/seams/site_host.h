#pragma once
// What the site builders need from the main form besides its state. The main form
// frmVantrelP is the real host; the builders' tests record what they are asked instead.

#include <string>
#include <vector>

#include "common/status.h"
#include "seams/clock.h"
#include "seams/dispatch_db.h"
#include "seams/file_system.h"
#include "seams/site_state.h"

namespace vantrel {

class SiteHost {
 public:
  virtual ~SiteHost() = default;

  virtual SiteState& State() = 0;
  // The dispatch database, open for the whole cycle.
  virtual DispatchDb& Db() = 0;
  // Where the pages are written.
  virtual FileSystem& Files() = 0;
  virtual const Clock& Now() const = 0;

  // Status line text, repainted, then pending events run.
  virtual void ShowLab(const std::string& text) = 0;
  // Let pending window events run.
  virtual void DoEvents() = 0;
  // Uploads sPrefix + sType + ".htm" (".gif" for "back" in any case) from sWorkDir to every
  // enabled web server. Returns kStopped when a stop was requested: the caller unwinds.
  virtual Status SendFile(const std::string& sType) = 0;

  // The dispatch product's folder (Korvex.mdb, KXback.gif, KORVEX.EXE), no trailing separator.
  virtual std::string AppDir() const = 0;
  virtual std::string ComputerName() const = 0;
  // This program's version, "major.minor.revision".
  virtual std::string VersionText() const = 0;
  // Settings: scheme and host of the public map service; the pattern of the general date form.
  virtual std::string MapServiceAddress() const = 0;
  virtual std::string GeneralDatePattern() const = 0;
  // The full month names in the workstation's language, January first; empty for English.
  virtual std::vector<std::string> MonthNames() const { return {}; }
};

}  // namespace vantrel
