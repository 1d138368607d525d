/*
 * Implements the FileSystem interface without fields of its own: every call names the paths it
 * works on, and this class remembers nothing between calls.
 */
#pragma once
// The real file system of the FileSystem seam: std::filesystem, and AtomicWriter for the
// files written whole.

#include "seams/file_system.h"

namespace vantrel::files {

class RealFileSystem final : public FileSystem {
 public:
  // On success the caller owns the AtomicFile.
  Result<std::unique_ptr<AtomicFile>> CreateAtomic(const std::filesystem::path& target) override;
  Result<std::string> ReadFile(const std::filesystem::path& path) override;
  // The string_view given to |each| owns no bytes: copy whatever must outlast that call.
  Status ReadPieces(const std::filesystem::path& path,
                    const std::function<Status(std::string_view)>& each) override;
  std::optional<FileIdentity> Identity(const std::filesystem::path& path) override;
  Result<std::vector<std::string>> ListFolder(const std::filesystem::path& folder) override;
  Status Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  Status Remove(const std::filesystem::path& path) override;
  // A bool has no room for an error, and the answer may be stale by the next call.
  bool Exists(const std::filesystem::path& path) override;
  Status CreateFolders(const std::filesystem::path& folder) override;
  std::optional<DateTime> ModifiedTime(const std::filesystem::path& path) override;
};

}  // namespace vantrel::files
