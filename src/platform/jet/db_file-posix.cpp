#include "platform/jet/db_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>

#include "common/number_text.h"

namespace vantrel::jet {
namespace {

constexpr std::size_t kFirstPage = 4096;

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

Status OpenError(const std::string& path, int error) {
  if (error == ENOENT || error == ENOTDIR) return Status(ErrorCode::kNotFound, path + ": no such database file");
  return Status(error == EACCES ? ErrorCode::kPermission : ErrorCode::kIo,
                path + ": cannot open the database file: " + std::strerror(error));
}

std::int64_t Nanoseconds(const struct timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Reads up to |size| bytes at |offset|; a file that ends early gives fewer.
Result<std::size_t> ReadAt(int fd, char* into, std::size_t size, std::int64_t offset, const std::string& path) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = ::pread(fd, into + done, size - done, static_cast<off_t>(offset + done));
    if (got < 0) {
      if (errno == EINTR) continue;
      return Status(ErrorCode::kIo, path + ": reading the database file failed: " + std::strerror(errno));
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

// The identity of the open file |fd|, its first page read through |fd|.
Result<FileIdentity> IdentityOf(int fd, const std::string& path) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return OpenError(path, errno);
  if (!S_ISREG(st.st_mode))
    return Status(ErrorCode::kInvalidInput, path + ": not a database file (not a regular file)");
  if (st.st_size > kMaxDatabaseBytes)
    return Status(ErrorCode::kInvalidInput,
                  path + ": the file is " + IntText(static_cast<std::int64_t>(st.st_size)) +
                      " bytes, over the 2 GB a Jet database can hold");
  FileIdentity id;
  id.device = static_cast<std::uint64_t>(st.st_dev);
  id.inode = static_cast<std::uint64_t>(st.st_ino);
  id.size = static_cast<std::int64_t>(st.st_size);
  id.modified_ns = Nanoseconds(st.st_mtim);
  id.changed_ns = Nanoseconds(st.st_ctim);
  id.first_page.resize(kFirstPage);
  auto got = ReadAt(fd, id.first_page.data(), kFirstPage, 0, path);
  if (!got.ok()) return got.status();
  id.first_page.resize(*got);
  return id;
}

Result<int> OpenForReading(const std::string& path) {
  // O_NONBLOCK: a FIFO put in place of the file must not hang the open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return OpenError(path, errno);
  return fd;
}

// Anonymous memory of the file's size, whose pages can be given back one by one.
class Buffer {
 public:
  explicit Buffer(std::size_t size) : size_(size == 0 ? 1 : size) {
    void* p = ::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    data_ = p == MAP_FAILED ? nullptr : static_cast<char*>(p);
  }
  ~Buffer() {
    if (data_) ::munmap(data_, size_);
  }
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;
  char* data() const { return data_; }

 private:
  std::size_t size_;
  char* data_;
};

}  // namespace

Result<FileIdentity> ReadFileIdentity(const std::string& path) {
  auto fd = OpenForReading(path);
  if (!fd.ok()) return fd.status();
  Fd file(*fd);
  return IdentityOf(file.get(), path);
}

Result<FileImage> ReadFileImage(const std::string& path, int attempts, const AfterCopyHook& after_copy) {
  for (int attempt = 1;; ++attempt) {
    auto fd = OpenForReading(path);
    if (!fd.ok()) return fd.status();
    Fd file(*fd);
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
  static const auto kPage = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  if (offset >= image.bytes.size()) return;
  size = std::min(size, image.bytes.size() - offset);
  const auto base = reinterpret_cast<std::uintptr_t>(image.bytes.data());
  const std::uintptr_t first = (base + offset + kPage - 1) / kPage * kPage;
  const std::uintptr_t end = (base + offset + size) / kPage * kPage;
  if (end > first) {
    // The copy is our own memory: giving its pages back changes no file.
    char* const start = const_cast<char*>(image.bytes.data()) + (first - base);
    ::madvise(start, end - first, MADV_DONTNEED);
  }
}

}  // namespace vantrel::jet
