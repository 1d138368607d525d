#pragma once
// The real file system with write failures on purpose: a disk that fills up part-way.

#include <cstddef>
#include <functional>

#include "platform/files/real_file_system.h"
#include "seams/file_system.h"

namespace vantrel::test_support {

// Called before each write of a file written whole with the number of bytes already
// written to it; a Status that is not ok makes that write fail as a refusing disk would.
using WriteFault = std::function<Status(std::size_t written)>;

class FaultyFileSystem final : public FileSystem {
 public:
  // No fault until one is set: everything goes to the real file system.
  WriteFault fault;

  Result<std::unique_ptr<AtomicFile>> CreateAtomic(const std::filesystem::path& target) override;
  Result<std::string> ReadFile(const std::filesystem::path& path) override { return real_.ReadFile(path); }
  // When not 0, ReadPieces reads and hands a file out in pieces of at most this many bytes,
  // one at a time, so a change made during the read shows in the pieces after it.
  std::size_t read_piece = 0;
  // When set, called after each piece ReadPieces handed out, with the bytes handed out so
  // far; false ends the read there, as if the file ended.
  std::function<bool(std::size_t read)> read_on;

  Status ReadPieces(const std::filesystem::path& path,
                    const std::function<Status(std::string_view)>& each) override;
  // A file system that keeps no times of its files: identities without them.
  bool no_times = false;

  std::optional<FileIdentity> Identity(const std::filesystem::path& path) override {
    std::optional<FileIdentity> identity = real_.Identity(path);
    if (identity && no_times) identity->written = identity->changed = 0;
    return identity;
  }
  Result<std::vector<std::string>> ListFolder(const std::filesystem::path& folder) override {
    return real_.ListFolder(folder);
  }
  Status Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    return real_.Rename(from, to);
  }
  Status Remove(const std::filesystem::path& path) override { return real_.Remove(path); }
  bool Exists(const std::filesystem::path& path) override { return real_.Exists(path); }
  Status CreateFolders(const std::filesystem::path& folder) override { return real_.CreateFolders(folder); }
  std::optional<DateTime> ModifiedTime(const std::filesystem::path& path) override {
    return real_.ModifiedTime(path);
  }

 private:
  files::RealFileSystem real_;
};

}  // namespace vantrel::test_support
