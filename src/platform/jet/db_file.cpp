#include "platform/jet/db_file.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>

#include "common/number_text.h"
#include "platform/jet/db_file_handle.h"
#include "platform/jet/piece_hash.h"

namespace vantrel::jet {
namespace {

constexpr std::size_t kFirstPage = 4096;

// The identity of the open |file|, its first page read through it.
Result<FileIdentity> IdentityOf(DbFileHandle& file, const std::string& path, const FileHooks& hooks) {
  auto id = file.Stat(path);
  if (!id.ok()) return id.status();
  if (hooks.identity) hooks.identity(*id);
  if (id->size > kMaxDatabaseBytes)
    return Status(ErrorCode::kInvalidInput,
                  path + ": the file is " + IntText(id->size) + " bytes, over the 2 GB a Jet database can hold");
  id->first_page.resize(kFirstPage);
  auto got = file.ReadAt(id->first_page.data(), kFirstPage, 0, path);
  if (!got.ok()) return got.status();
  id->first_page.resize(*got);
  return id;
}

// The content value (PieceHash) of the open |file|, |size| bytes long; nullopt when it is
// shorter now.
Result<std::optional<std::uint64_t>> HashOf(DbFileHandle& file, std::int64_t size, const std::string& path) {
  return PieceHash(size, [&](std::int64_t at, std::size_t want, std::string& scratch) -> Result<std::string_view> {
    scratch.resize(want);
    auto got = file.ReadAt(scratch.data(), want, at, path);
    if (!got.ok()) return got.status();
    return std::string_view(scratch.data(), *got);
  });
}

}  // namespace

Status KeptChanging(const std::string& path, int attempts) {
  return Status(ErrorCode::kIo,
                path + ": the database file kept changing while it was read (" + IntText(attempts) + " attempts)");
}

Result<FileIdentity> ReadFileIdentity(const std::string& path, const FileHooks& hooks) {
  auto file = OpenDbFile(path);
  if (!file.ok()) return file.status();
  return IdentityOf(**file, path, hooks);
}

Result<FileIdentity> ReadFileIdentity(const std::string& path) { return ReadFileIdentity(path, {}); }

Result<std::optional<std::uint64_t>> ReadContentHash(const std::string& path) {
  auto file = OpenDbFile(path);
  if (!file.ok()) return file.status();
  auto id = IdentityOf(**file, path, {});
  if (!id.ok()) return id.status();
  return HashOf(**file, id->size, path);
}

Result<FileImage> ReadFileImage(const std::string& path, int attempts, const FileHooks& hooks) {
  for (int attempt = 1;; ++attempt) {
    auto file = OpenDbFile(path);
    if (!file.ok()) return file.status();
    auto before = IdentityOf(**file, path, hooks);
    if (!before.ok()) return before.status();

    const auto size = static_cast<std::size_t>(before->size);
    std::shared_ptr<char> buffer = AllocateImageMemory(size);
    if (!buffer)
      return Status(ErrorCode::kIo, path + ": no memory for a copy of the database file (" +
                                        IntText(before->size) + " bytes)");
    // Copied and hashed piece by piece, each piece hashed while it is fresh in the cache.
    DbFileHandle& handle = **file;
    auto copied = PieceHash(before->size, [&](std::int64_t at, std::size_t want, std::string&) -> Result<std::string_view> {
      char* into = buffer.get() + at;
      auto got = handle.ReadAt(into, want, at, path);
      if (!got.ok()) return got.status();
      return std::string_view(into, *got);
    });
    if (!copied.ok()) return copied.status();
    const bool whole = copied->has_value();
    if (hooks.after_copy) hooks.after_copy(attempt);

    // The file read again holds what was copied: a write the times do not show, to a part
    // already copied, is seen here.
    auto again = whole ? HashOf(handle, before->size, path) : Result<std::optional<std::uint64_t>>(std::nullopt);
    if (!again.ok()) return again.status();
    // The same file under the name, unchanged, and the copy starts with the page seen before.
    auto after = ReadFileIdentity(path, hooks);
    const bool same = after.ok() && *after == *before && whole && *again == *copied &&
                      std::string_view(buffer.get(), before->first_page.size()) == before->first_page;
    if (same) {
      FileImage image;
      image.identity = std::move(before.value());
      image.content = **copied;
      image.bytes = std::string_view(buffer.get(), size);
      image.owner = std::move(buffer);
      return image;
    }
    if (!after.ok() && after.status().code() == ErrorCode::kNotFound) return after.status();
    if (attempt >= attempts)
      return KeptChanging(path, attempts);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace vantrel::jet
