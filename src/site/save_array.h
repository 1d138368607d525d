#pragma once
// SaveArray: the table grid as one complete table page.

#include <string>

#include "common/status.h"
#include "seams/site_host.h"
#include "site/page_file.h"

namespace vantrel::site {

// Writes the grid of host.State() as the page |sName| (sWorkDir + sPrefix + sName + ".htm"):
// prologue and body line, a title row with |sTitle| (written as given: the caller escapes
// database text) and the preparation stamp from host.Now(), the header row and one row per
// grid row. Every exactly-empty cell is set to "." in the grid as it is written. Lets
// pending events run once, after the title row. On failure the error names the file and the
// previous page stays whole.
Status SaveArray(SiteHost& host, const std::string& sName, const std::string& sTitle);

}  // namespace vantrel::site
