#pragma once
// SaveArray: the table grid as one complete table page.

#include <cstdint>
#include <filesystem>
#include <string>

#include "common/date_time.h"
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
//
//
// When |saved| is given and the page was written whole, it is told the file and where in it
// the title row's stamp line is.
struct SavedPage {
  std::filesystem::path file;
  std::uint64_t content = 0;  // ContentHash of the whole page
  std::uint64_t at = 0;       // bytes before the stamp line
  std::string line;           // the stamp line with its CR LF
};
Status SaveArray(SiteHost& host, const std::string& sName, const std::string& sTitle,
                 SavedPage* saved = nullptr);

// The title row's stamp line of a page titled |sTitle| prepared at |now|, with its CR LF.
std::string PreparedLineOf(const std::string& sTitle, const DateTime& now);

}  // namespace vantrel::site
