#pragma once
// Files of the dispatch product's folder as the statistics page reports them.

#include <filesystem>
#include <optional>
#include <string_view>

#include "common/date_time.h"

namespace vantrel::site {

// The regular file in |folder| whose name equals |name| ignoring ASCII letter case, as the
// dispatch product's own file system would find it. When several names match, the one
// that sorts first; none (or no such folder): nullopt.
std::optional<std::filesystem::path> FindFileIgnoringCase(const std::filesystem::path& folder,
                                                          std::string_view name);

// The last-modified time of |file| as local civil time, to the second; nullopt when the file
// system cannot tell it.
std::optional<DateTime> FileModifiedLocal(const std::filesystem::path& file);

}  // namespace vantrel::site
