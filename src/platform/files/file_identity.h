#pragma once
// The identity of a file as the system tells it (FileIdentity): by stat on POSIX, by the
// file's information on Windows.

#include <filesystem>
#include <optional>

#include "seams/file_system.h"

namespace vantrel::files {

// nullopt when |path| is not a regular file or cannot be looked at.
std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path);

}  // namespace vantrel::files
