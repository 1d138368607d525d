/*
 * Reads the database file through one POSIX descriptor and manages the private memory that holds
 * its copy. OpenDbFile hands out a PosixDbFile that owns the descriptor, so Stat and ReadAt keep
 * working on the file that was opened even when another takes over its name; the path they are
 * given serves error texts only. AllocateImageMemory supplies the buffer for a copy, and
 * ReleaseImageBytes later gives back pages inside it.
 */
#include "platform/jet/db_file_handle.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace vantrel::jet {
namespace {

Status OpenError(const std::string& path, int error) {
  // ENOTDIR means a parent in the path is no folder, so the file cannot exist either. The code
  // matters to ReadFileImage, whose closing identity check stops at once on kNotFound but tries
  // again after other failures.
  if (error == ENOENT || error == ENOTDIR) return Status(ErrorCode::kNotFound, path + ": no such database file");
  return Status(error == EACCES ? ErrorCode::kPermission : ErrorCode::kIo,
                path + ": cannot open the database file: " + std::strerror(error));
}

std::int64_t Nanoseconds(const struct timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

class PosixDbFile final : public DbFileHandle {
 public:
  explicit PosixDbFile(int fd) : fd_(fd) {}
  ~PosixDbFile() override { ::close(fd_); }
  PosixDbFile(const PosixDbFile&) = delete;
  PosixDbFile& operator=(const PosixDbFile&) = delete;

  Result<FileIdentity> Stat(const std::string& path) override {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return OpenError(path, errno);
    // The open accepts a folder or a FIFO, so they are turned away here, before anything is read
    // from them.
    if (!S_ISREG(st.st_mode))
      return Status(ErrorCode::kInvalidInput, path + ": not a database file (not a regular file)");
    FileIdentity id;
    id.device = static_cast<std::uint64_t>(st.st_dev);
    id.inode = static_cast<std::uint64_t>(st.st_ino);
    id.size = static_cast<std::int64_t>(st.st_size);
    id.modified_ns = Nanoseconds(st.st_mtim);
    id.changed_ns = Nanoseconds(st.st_ctim);
    return id;
  }

  Result<std::size_t> ReadAt(char* into, std::size_t size, std::int64_t offset,
                             const std::string& path) override {
    std::size_t done = 0;
    // One pread may return less than asked, so the loop goes on from what is done. A result below
    // size therefore means the file ended, which callers take as a shorter file and not as an
    // error.
    while (done < size) {
      const ssize_t got = ::pread(fd_, into + done, size - done, static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
      if (got < 0) {
        if (errno == EINTR) continue;
        return Status(ErrorCode::kIo, path + ": reading the database file failed: " + std::strerror(errno));
      }
      if (got == 0) break;
      done += static_cast<std::size_t>(got);
    }
    return done;
  }

 private:
  int fd_;
};

}  // namespace

Result<std::unique_ptr<DbFileHandle>> OpenDbFile(const std::string& path) {
  // O_NONBLOCK: a FIFO put in place of the file must not hang the open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return OpenError(path, errno);
  return std::unique_ptr<DbFileHandle>(std::make_unique<PosixDbFile>(fd));
}

// Anonymous memory, whose pages madvise can give back one by one.
std::shared_ptr<char> AllocateImageMemory(std::size_t size) {
  // mmap refuses a length of zero, so an empty file still gets one byte. The deleter keeps this
  // length because munmap needs it.
  const std::size_t length = size == 0 ? 1 : size;
  void* p = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  return std::shared_ptr<char>(static_cast<char*>(p), [length](char* data) { ::munmap(data, length); });
}

void ReturnFreedMemory() {
#ifdef __GLIBC__
  (void)::malloc_trim(0);
#endif
}

void ReleaseImageBytes(const FileImage& image, std::size_t offset, std::size_t size) {
  static const auto kPage = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  if (offset >= image.bytes.size()) return;
  size = std::min(size, image.bytes.size() - offset);
  const auto base = reinterpret_cast<std::uintptr_t>(image.bytes.data());
  // Rounds the start up and the end down, so a page shared with neighbouring bytes is kept. With
  // 4096-byte pages and an aligned base, offset 1000 and size 8000 give 4096 to 8192, one page; a
  // range that covers no whole page gives nothing back.
  const std::uintptr_t first = (base + offset + kPage - 1) / kPage * kPage;
  const std::uintptr_t end = (base + offset + size) / kPage * kPage;
  if (end > first) {
    // The copy is our own memory: giving its pages back changes no file.
    char* const start = const_cast<char*>(image.bytes.data()) + (first - base);
    ::madvise(start, end - first, MADV_DONTNEED);
  }
}

}  // namespace vantrel::jet
