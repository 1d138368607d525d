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

// The same page written while its grid is filled (SiteState::spill): each row goes to the
// file once the next begins, so that the grid holds one row at a time, and Finish writes
// the rest. The page's bytes are SaveArray's of the whole grid, but for the stamp, which is
// taken when the first row goes out (or at Finish). Made before the builder's ResetGrid,
// it sees every row; destroyed without a Finish that succeeded, it leaves the previous page
// whole. The first failure, of a row or of the file, is kept and returned by Finish.
class TablePageWriter {
 public:
  TablePageWriter(SiteHost& host, std::string sName, std::string sTitle);
  ~TablePageWriter();
  TablePageWriter(const TablePageWriter&) = delete;
  TablePageWriter& operator=(const TablePageWriter&) = delete;
  // The builder is done: the rest of the page, as SaveArray (|saved| likewise).
  Status Finish(SavedPage* saved = nullptr);

 private:
  Status Begin();
  void Spill(std::int32_t row);

  SiteHost& host_;
  PageFile page_;
  std::string name_;
  std::string title_;
  SavedPage stamp_;
  std::string row_;  // the row being put together
  Status status_;
  bool begun_ = false;
  std::int32_t written_ = 0;  // rows gone out
};

// The title row's stamp line of a page titled |sTitle| prepared at |now|, with its CR LF.
std::string PreparedLineOf(const std::string& sTitle, const DateTime& now);

}  // namespace vantrel::site
