#pragma once
// Names of the site's files in the working folder. The prefix comes from the dispatch
// database, so a name is checked before any file is written, deleted or copied under it.

#include <filesystem>
#include <string>
#include <string_view>

#include "common/status.h"

namespace vantrel::site {

// Ok when |part| can be part of a plain file name: no path separator (/ or \), no "..",
// no control character and none of < > : " | ? * # %. Otherwise kInvalidInput with
// "refusing unsafe site file name ..." quoting the offending text.
Status CheckSiteNamePart(std::string_view part);

// Checks |prefix| and |page| and that together they are not empty.
Status CheckSiteFileName(std::string_view prefix, std::string_view page);

// A UTF-8 path text as a filesystem path.
std::filesystem::path SitePath(std::string_view utf8);

}  // namespace vantrel::site
