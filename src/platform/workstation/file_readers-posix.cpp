/*
 * Judges by the permission bits of the file, or of a link's target; a file whose status cannot be
 * read gives no warning.
 */
#include <filesystem>

#include "platform/workstation/file_readers.h"

namespace vantrel::workstation {

std::optional<std::string> OtherReaders(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const auto perms = fs::status(fs::u8path(path), ec).permissions();
  if (ec || (perms & (fs::perms::group_read | fs::perms::others_read)) == fs::perms::none) return std::nullopt;
  return "can be read by other users (chmod 600 it)";
}

}  // namespace vantrel::workstation
