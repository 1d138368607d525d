#include "platform/jet/db_file.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>

#include "common/number_text.h"
#include "platform/jet/db_file_handle.h"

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

// The ContentHash of the open |file|, |size| bytes long, read in pieces; nullopt when it
// is shorter now.
Result<std::optional<std::uint64_t>> HashOf(DbFileHandle& file, std::int64_t size, const std::string& path) {
  std::string piece(ContentHash::kPiece, '\0');
  ContentHash hash;
  for (std::int64_t at = 0; at < size; at += static_cast<std::int64_t>(ContentHash::kPiece)) {
    const auto want = static_cast<std::size_t>(std::min<std::int64_t>(size - at, ContentHash::kPiece));
    auto got = file.ReadAt(piece.data(), want, at, path);
    if (!got.ok()) return got.status();
    if (*got != want) return std::optional<std::uint64_t>();
    hash.Add(std::string_view(piece.data(), want));
  }
  return std::optional<std::uint64_t>(hash.Value());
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
    ContentHash copied;
    bool whole = true;
    for (std::size_t at = 0; at < size && whole; at += ContentHash::kPiece) {
      const std::size_t want = std::min(size - at, ContentHash::kPiece);
      auto got = (*file)->ReadAt(buffer.get() + at, want, static_cast<std::int64_t>(at), path);
      if (!got.ok()) return got.status();
      whole = *got == want;
      copied.Add(std::string_view(buffer.get() + at, *got));
    }
    if (hooks.after_copy) hooks.after_copy(attempt);

    // The file read again holds what was copied: a write the times do not show, to a part
    // already copied, is seen here.
    auto again = whole ? HashOf(**file, before->size, path) : Result<std::optional<std::uint64_t>>(std::nullopt);
    if (!again.ok()) return again.status();
    // The same file under the name, unchanged, and the copy starts with the page seen before.
    auto after = ReadFileIdentity(path, hooks);
    const bool same = after.ok() && *after == *before && whole && *again == copied.Value() &&
                      std::string_view(buffer.get(), before->first_page.size()) == before->first_page;
    if (same) {
      FileImage image;
      image.identity = std::move(before.value());
      image.content = copied.Value();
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
