#include "platform/jet/db_file.h"

#include <chrono>
#include <thread>

#include "common/number_text.h"
#include "platform/jet/db_file_handle.h"

namespace vantrel::jet {
namespace {

constexpr std::size_t kFirstPage = 4096;

// The identity of the open |file|, its first page read through it.
Result<FileIdentity> IdentityOf(DbFileHandle& file, const std::string& path) {
  auto id = file.Stat(path);
  if (!id.ok()) return id.status();
  if (id->size > kMaxDatabaseBytes)
    return Status(ErrorCode::kInvalidInput,
                  path + ": the file is " + IntText(id->size) + " bytes, over the 2 GB a Jet database can hold");
  id->first_page.resize(kFirstPage);
  auto got = file.ReadAt(id->first_page.data(), kFirstPage, 0, path);
  if (!got.ok()) return got.status();
  id->first_page.resize(*got);
  return id;
}

}  // namespace

Result<FileIdentity> ReadFileIdentity(const std::string& path) {
  auto file = OpenDbFile(path);
  if (!file.ok()) return file.status();
  return IdentityOf(**file, path);
}

Result<FileImage> ReadFileImage(const std::string& path, int attempts, const AfterCopyHook& after_copy) {
  for (int attempt = 1;; ++attempt) {
    auto file = OpenDbFile(path);
    if (!file.ok()) return file.status();
    auto before = IdentityOf(**file, path);
    if (!before.ok()) return before.status();

    const auto size = static_cast<std::size_t>(before->size);
    std::shared_ptr<char> buffer = AllocateImageMemory(size);
    if (!buffer)
      return Status(ErrorCode::kIo, path + ": no memory for a copy of the database file (" +
                                        IntText(before->size) + " bytes)");
    auto got = (*file)->ReadAt(buffer.get(), size, 0, path);
    if (!got.ok()) return got.status();
    if (after_copy) after_copy(attempt);

    // The same file under the name, unchanged, and the copy starts with the page seen before.
    auto after = ReadFileIdentity(path);
    const bool same = after.ok() && *after == *before && *got == size &&
                      std::string_view(buffer.get(), before->first_page.size()) == before->first_page;
    if (same) {
      FileImage image;
      image.identity = std::move(before.value());
      image.bytes = std::string_view(buffer.get(), size);
      image.owner = std::move(buffer);
      return image;
    }
    if (!after.ok() && after.status().code() == ErrorCode::kNotFound) return after.status();
    if (attempt >= attempts)
      return Status(ErrorCode::kIo, path + ": the database file kept changing while it was read (" +
                                        IntText(attempts) + " attempts)");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace vantrel::jet
