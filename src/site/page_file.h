#pragma once
// The page file: one HTML page of the site being written into the working folder.
//
// A page is written to a temporary file beside its target (target name + ".tmp") and renamed
// over the target only when Close() succeeds, so an upload or a browser never reads half a
// page. If a write fails, or the PageFile is destroyed before Close(), the temporary file is
// removed and the previous page stays as it was. Lines end in CR LF; text is written as
// given (UTF-8, no byte-order mark).
//
// One page is open at a time: a page writer owns one PageFile for the length of its page.

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>

#include "common/status.h"
#include "site/site_state.h"

namespace vantrel::site {

// Failure injection for tests: called before each write with the number of bytes already
// written to the page; a non-ok Status makes that write fail as a refusing disk would.
using PageWriteFault = std::function<Status(std::size_t written)>;

class PageFile {
 public:
  explicit PageFile(PageWriteFault fault = {});
  ~PageFile();
  PageFile(const PageFile&) = delete;
  PageFile& operator=(const PageFile&) = delete;

  // Starts a new page for |target|. Fails (naming the file) when a page is already open or
  // the temporary file cannot be created, e.g. because the folder is missing.
  Status Open(const std::filesystem::path& target);
  // |text| followed by CR LF.
  Status WriteLine(std::string_view text);
  // |text| with no line end: the next write continues the line.
  Status Write(std::string_view text);
  // Finishes the page: flushes, closes and renames it over the target. On failure the
  // temporary file is removed and the target is unchanged.
  Status Close();
  // Drops an unfinished page; the target is unchanged.
  void Abandon();

  bool IsOpen() const { return file_.is_open(); }
  const std::filesystem::path& Target() const { return target_; }

 private:
  Status Fail(const std::string& what, int error_number);

  PageWriteFault fault_;
  std::ofstream file_;
  std::filesystem::path target_;
  std::filesystem::path temp_;
  std::size_t written_ = 0;
};

// The page file of |name| in the working folder: sWorkDir + sPrefix + name + ".htm". The
// empty name is the frame set. Refuses a prefix or name that would leave the folder or
// that a file name cannot hold (see CheckSiteFileName) before anything is written.
Status OpeniFF(const SiteState& state, PageFile& page, const std::string& name);

// The common head of a page. Mode "1": the eight prologue lines (document type, frame set
// or transitional by |frames|, the head with sPrefix as title, an empty line). Mode "2":
// the body line with the background picture sPrefix + "back.gif". Any other mode writes
// nothing.
Status BuildHTML(const SiteState& state, PageFile& page, std::string_view mode, bool frames);

}  // namespace vantrel::site
