#pragma once
// The statistics page "stats": a plain report for the people who look after the dispatch
// workstation. No page links to it.

#include "common/status.h"
#include "seams/site_host.h"

namespace vantrel::site {

// Writes "stats": when it was made (host.Now()), the date of AppDir()/KORVEX.EXE (letter
// case matters as the file system decides; its last-modified local time), the dispatch
// program's and database's versions (AppVer, DBVER), this program's version and
// host.ComputerName(), the last backup (BUlast) and the network access log of the table
// DBTime. Dates are in the general date form. A database without the table DBTime gives a
// page without the log section; a DBTime that is there but cannot be read, and every other
// error, is returned and the previous page stays. Database text is escaped.
Status BuildStats(SiteHost& host);

}  // namespace vantrel::site
