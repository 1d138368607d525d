#include "platform/jet/db_file.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

#include "common/number_text.h"
#include "platform/win32/wide_text.h"

namespace vantrel::jet {
namespace {

constexpr std::size_t kFirstPage = 4096;

class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  ~FileHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

Status OpenError(const std::string& path, DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
      return Status(ErrorCode::kNotFound, path + ": no such database file");
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      // The dispatch product shares its file for reading; only an exclusive open keeps us out.
      return Status(ErrorCode::kIo, path + ": cannot open the database file: another program holds it "
                                           "exclusively (" + win32::ErrorText(error) + ")");
    case ERROR_ACCESS_DENIED:
      return Status(ErrorCode::kPermission,
                    path + ": cannot open the database file: " + win32::ErrorText(error));
    default:
      return Status(ErrorCode::kIo, path + ": cannot open the database file: " + win32::ErrorText(error));
  }
}

// Reads up to |size| bytes at |offset|; a file that ends early gives fewer.
Result<std::size_t> ReadAt(HANDLE file, char* into, std::size_t size, std::int64_t offset,
                           const std::string& path) {
  std::size_t done = 0;
  while (done < size) {
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
    const auto at = static_cast<std::uint64_t>(offset) + done;
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(at & 0xFFFFFFFFu);
    where.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD got = 0;
    if (!::ReadFile(file, into + done, chunk, &got, &where)) {
      const DWORD error = ::GetLastError();
      if (error == ERROR_HANDLE_EOF) break;
      return Status(ErrorCode::kIo, path + ": reading the database file failed: " + win32::ErrorText(error));
    }
    if (got == 0) break;
    done += got;
  }
  return done;
}

std::int64_t FileTimeNs(const LARGE_INTEGER& t) { return static_cast<std::int64_t>(t.QuadPart) * 100; }

// The identity of the open |file|, its first page read through it.
Result<FileIdentity> IdentityOf(HANDLE file, const std::string& path) {
  BY_HANDLE_FILE_INFORMATION info{};
  FILE_BASIC_INFO times{};
  if (!::GetFileInformationByHandle(file, &info) ||
      !::GetFileInformationByHandleEx(file, FileBasicInfo, &times, sizeof times))
    return OpenError(path, ::GetLastError());
  if (::GetFileType(file) != FILE_TYPE_DISK || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return Status(ErrorCode::kInvalidInput, path + ": not a database file (not a regular file)");
  const std::int64_t size =
      static_cast<std::int64_t>((static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
  if (size > kMaxDatabaseBytes)
    return Status(ErrorCode::kInvalidInput,
                  path + ": the file is " + IntText(size) + " bytes, over the 2 GB a Jet database can hold");
  FileIdentity id;
  id.device = info.dwVolumeSerialNumber;
  id.inode = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  id.size = size;
  id.modified_ns = FileTimeNs(times.LastWriteTime);
  id.changed_ns = FileTimeNs(times.ChangeTime);
  id.first_page.resize(kFirstPage);
  auto got = ReadAt(file, id.first_page.data(), kFirstPage, 0, path);
  if (!got.ok()) return got.status();
  id.first_page.resize(*got);
  return id;
}

Result<HANDLE> OpenForReading(const std::string& path) {
  const std::wstring wide = win32::WideFromUtf8(path);
  // A folder would only open with backup semantics; say what it is rather than "access denied".
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return Status(ErrorCode::kInvalidInput, path + ": not a database file (not a regular file)");
  // Every sharing mode: the dispatch product may write and replace the file while it is read.
  const HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return OpenError(path, ::GetLastError());
  return file;
}

std::size_t PageSize() {
  SYSTEM_INFO info{};
  ::GetSystemInfo(&info);
  return info.dwPageSize;
}

// Committed memory of the file's size, whose pages can be given back one by one.
class Buffer {
 public:
  explicit Buffer(std::size_t size)
      : data_(static_cast<char*>(
            ::VirtualAlloc(nullptr, size == 0 ? 1 : size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE))) {}
  ~Buffer() {
    if (data_) ::VirtualFree(data_, 0, MEM_RELEASE);
  }
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;
  char* data() const { return data_; }

 private:
  char* data_;
};

}  // namespace

Result<FileIdentity> ReadFileIdentity(const std::string& path) {
  auto handle = OpenForReading(path);
  if (!handle.ok()) return handle.status();
  FileHandle file(*handle);
  return IdentityOf(file.get(), path);
}

Result<FileImage> ReadFileImage(const std::string& path, int attempts, const AfterCopyHook& after_copy) {
  for (int attempt = 1;; ++attempt) {
    auto handle = OpenForReading(path);
    if (!handle.ok()) return handle.status();
    FileHandle file(*handle);
    auto before = IdentityOf(file.get(), path);
    if (!before.ok()) return before.status();

    const auto size = static_cast<std::size_t>(before->size);
    auto buffer = std::make_shared<Buffer>(size);
    if (!buffer->data())
      return Status(ErrorCode::kIo, path + ": no memory for a copy of the database file (" +
                                        IntText(before->size) + " bytes)");
    auto got = ReadAt(file.get(), buffer->data(), size, 0, path);
    if (!got.ok()) return got.status();
    if (after_copy) after_copy(attempt);

    // The same file under the name, unchanged, and the copy starts with the page seen before.
    auto after = ReadFileIdentity(path);
    const bool same = after.ok() && *after == *before && *got == size &&
                      std::string_view(buffer->data(), before->first_page.size()) == before->first_page;
    if (same) {
      FileImage image;
      image.identity = std::move(before.value());
      image.bytes = std::string_view(buffer->data(), size);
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

void ReleaseImageBytes(const FileImage& image, std::size_t offset, std::size_t size) {
  static const std::size_t kPage = PageSize();
  if (offset >= image.bytes.size()) return;
  size = std::min(size, image.bytes.size() - offset);
  const auto base = reinterpret_cast<std::uintptr_t>(image.bytes.data());
  const std::uintptr_t first = (base + offset + kPage - 1) / kPage * kPage;
  const std::uintptr_t end = (base + offset + size) / kPage * kPage;
  if (end <= first) return;
  // Decommitted and committed again, the pages hold no memory until touched and read as zeros.
  void* pages = reinterpret_cast<void*>(first);
  if (::VirtualFree(pages, end - first, MEM_DECOMMIT))
    ::VirtualAlloc(pages, end - first, MEM_COMMIT, PAGE_READWRITE);
}

}  // namespace vantrel::jet
