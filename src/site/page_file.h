#pragma once
// The page file: one HTML page of the site being written into the working folder.
//
// A page is a ReplacingFile: written beside its target and renamed over it only when
// Close() succeeds, so an upload or a browser never reads half a page, and a failed page
// leaves the previous one whole. Lines end in CR LF; text is written as given (UTF-8, no
// byte-order mark).
//
// One page is open at a time: a page writer owns one PageFile for the length of its page.

#include <string>
#include <string_view>

#include "common/replacing_file.h"
#include "common/status.h"
#include "seams/site_state.h"

namespace vantrel::site {

class PageFile : public ReplacingFile {
 public:
  explicit PageFile(FileSystem& files) : ReplacingFile("page file", files) {}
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
