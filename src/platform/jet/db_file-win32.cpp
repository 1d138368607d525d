/*
 * Reads the database file through one Win32 handle and manages the private memory that holds its
 * copy. OpenDbFile turns folders away and hands out a Win32DbFile that owns the handle; Stat and
 * ReadAt then work on that open file, whatever happens to its name. Failures of the open and of
 * the handle queries pass through OpenError, which sorts system codes into the program's own.
 * AllocateImageMemory supplies the buffer for a copy, and ReleaseImageBytes later gives back pages
 * inside it.
 */
#include "platform/jet/db_file_handle.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>

#include "platform/win32/wide_text.h"

namespace vantrel::jet {
namespace {

Status OpenError(const std::string& path, DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    // A malformed name or an unreachable network path counts as a missing file too. ReadFileImage
    // relies on the code: its closing identity check stops at once on kNotFound but tries again
    // after other failures.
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

std::int64_t FileTimeNs(const LARGE_INTEGER& t) { return static_cast<std::int64_t>(t.QuadPart) * 100; }

class Win32DbFile final : public DbFileHandle {
 public:
  explicit Win32DbFile(HANDLE file) : file_(file) {}
  ~Win32DbFile() override { ::CloseHandle(file_); }
  // The destructor closes the handle, so a copied object would close it a second time.
  Win32DbFile(const Win32DbFile&) = delete;
  Win32DbFile& operator=(const Win32DbFile&) = delete;

  Result<FileIdentity> Stat(const std::string& path) override {
    BY_HANDLE_FILE_INFORMATION info{};
    FILE_BASIC_INFO times{};
    // Two queries are needed: the first gives the volume, file index and size, but only
    // FILE_BASIC_INFO carries the change time, which shows a rewrite that leaves the last write
    // time as it was.
    if (!::GetFileInformationByHandle(file_, &info) ||
        !::GetFileInformationByHandleEx(file_, FileBasicInfo, &times, sizeof times))
      return OpenError(path, ::GetLastError());
    if (::GetFileType(file_) != FILE_TYPE_DISK || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
      return Status(ErrorCode::kInvalidInput, path + ": not a database file (not a regular file)");
    FileIdentity id;
    id.device = info.dwVolumeSerialNumber;
    // The system reports the file index in two 32-bit halves; high 1 and low 5 make 4294967301.
    // The cast comes before the shift, which would otherwise be done in 32 bits.
    id.inode = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    id.size = static_cast<std::int64_t>((static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    id.modified_ns = FileTimeNs(times.LastWriteTime);
    id.changed_ns = FileTimeNs(times.ChangeTime);
    return id;
  }

  Result<std::size_t> ReadAt(char* into, std::size_t size, std::int64_t offset,
                             const std::string& path) override {
    std::size_t done = 0;
    while (done < size) {
      // ReadFile counts bytes in a DWORD, so a request is cut into pieces of at most 1 GiB and the
      // cast loses nothing: 1.5 GiB takes a read of 1073741824 bytes and one of 536870912.
      const auto chunk = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
      // Each read names its own position, split into two 32-bit halves, so it does not depend on
      // where an earlier read left the handle.
      const auto at = static_cast<std::uint64_t>(offset) + done;
      OVERLAPPED where{};
      where.Offset = static_cast<DWORD>(at & 0xFFFFFFFFu);
      where.OffsetHigh = static_cast<DWORD>(at >> 32);
      DWORD got = 0;
      if (!::ReadFile(file_, into + done, chunk, &got, &where)) {
        const DWORD error = ::GetLastError();
        // With a position given, a read starting at or past the end fails with this code instead
        // of returning zero bytes. Both cases end the loop, and the short count tells the caller
        // the file ended.
        if (error == ERROR_HANDLE_EOF) break;
        return Status(ErrorCode::kIo, path + ": reading the database file failed: " + win32::ErrorText(error));
      }
      if (got == 0) break;
      done += got;
    }
    return done;
  }

 private:
  HANDLE file_;
};

std::size_t PageSize() {
  SYSTEM_INFO info{};
  ::GetSystemInfo(&info);
  return info.dwPageSize;
}

}  // namespace

Result<std::unique_ptr<DbFileHandle>> OpenDbFile(const std::string& path) {
  const std::wstring wide = win32::WideFromUtf8(path);
  // A folder would only open with backup semantics; say what it is rather than "access denied".
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  // When the attributes cannot be read, the open goes ahead, and its own error says why the file
  // is out of reach.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return Status(ErrorCode::kInvalidInput, path + ": not a database file (not a regular file)");
  // Every sharing mode: the dispatch product may write and replace the file while it is read.
  const HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  // CreateFileW signals failure with INVALID_HANDLE_VALUE, not null, so a null test would let a
  // failed open through.
  if (file == INVALID_HANDLE_VALUE) return OpenError(path, ::GetLastError());
  return std::unique_ptr<DbFileHandle>(std::make_unique<Win32DbFile>(file));
}

// Committed memory, whose pages can be decommitted one by one.
std::shared_ptr<char> AllocateImageMemory(std::size_t size) {
  auto* data = static_cast<char*>(
      ::VirtualAlloc(nullptr, size == 0 ? 1 : size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  if (!data) return nullptr;
  // MEM_RELEASE takes the address VirtualAlloc returned and a size of zero, and frees the whole
  // region, including pages decommitted in the meantime.
  return std::shared_ptr<char>(data, [](char* p) { ::VirtualFree(p, 0, MEM_RELEASE); });
}

// The process heap gives whole free regions back by itself.
void ReturnFreedMemory() {}

void ReleaseImageBytes(const FileImage& image, std::size_t offset, std::size_t size) {
  static const std::size_t kPage = PageSize();
  if (offset >= image.bytes.size()) return;
  size = std::min(size, image.bytes.size() - offset);
  const auto base = reinterpret_cast<std::uintptr_t>(image.bytes.data());
  // Rounds inward, because decommitting acts on every page the range touches and would wipe
  // neighbouring bytes still in use. With 4096-byte pages and an aligned base, offset 5000 and
  // size 10000 give 8192 to 12288.
  const std::uintptr_t first = (base + offset + kPage - 1) / kPage * kPage;
  const std::uintptr_t end = (base + offset + size) / kPage * kPage;
  // A range without a whole page inside stops here; the unsigned difference below would otherwise
  // wrap to a huge length.
  if (end <= first) return;
  // Decommitted and committed again, the pages hold no memory until touched and read as zeros.
  void* pages = reinterpret_cast<void*>(first);
  if (::VirtualFree(pages, end - first, MEM_DECOMMIT))
    ::VirtualAlloc(pages, end - first, MEM_COMMIT, PAGE_READWRITE);
}

}  // namespace vantrel::jet
