#pragma once
// Files of the dispatch product's folder as the statistics page reports them.

#include <filesystem>
#include <optional>

#include "common/date_time.h"

namespace vantrel::site {

// The last-modified time of |file| as local civil time, to the second; nullopt when the file
// system cannot tell it.
std::optional<DateTime> FileModifiedLocal(const std::filesystem::path& file);

}  // namespace vantrel::site
