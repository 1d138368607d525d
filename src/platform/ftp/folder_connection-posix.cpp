#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/files/atomic_writer.h"
#include "platform/ftp/folder_session.h"
#include "platform/ftp/remote_name.h"
#include "platform/ftp/server_address.h"

namespace vantrel::ftp {
namespace {

class UniqueFd {
 public:
  explicit UniqueFd(int fd = -1) : fd_(fd) {}
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      Reset();
      fd_ = other.fd_;
      other.fd_ = -1;
    }
    return *this;
  }
  ~UniqueFd() { Reset(); }
  int get() const { return fd_; }
  void Reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

Status FromErrno(int err, const std::string& what) {
  ErrorCode code = ErrorCode::kIo;
  if (err == ENOENT || err == ENOTDIR) code = ErrorCode::kNotFound;
  if (err == EACCES || err == EPERM || err == EROFS) code = ErrorCode::kPermission;
  return Error(code, what + ": " + std::strerror(err));
}

// A failed step of the copy's write, named as the session tells it.
Status CopyFailed(const files::AtomicWriter& out, const Status& reason, const std::string& temp_path,
                  const std::string& name) {
  std::string what = "cannot write " + temp_path;
  switch (out.FailedStep()) {
    case FileStep::kClearTemp: what = "cannot remove " + temp_path; break;
    case FileStep::kCreate: what = "cannot create " + temp_path; break;
    case FileStep::kSync: what = "cannot flush " + temp_path; break;
    case FileStep::kRename: what = "cannot rename " + temp_path + " to " + name; break;
    default: break;
  }
  return Error(reason.code(), what + ": " + reason.message());
}

// Copies |local| to |name| in the folder |dir| (shown as |folder|) through the temporary
// name, written whole and flushed to the disk; the temporary file is removed on failure.
// Every step goes through the folder's own descriptor, so what the session writes stays in
// the folder it opened at connect even if the path is changed underneath it.
Status CopyIntoPlace(const std::string& local, int dir, const std::string& folder,
                     const std::string& name) {
  const std::string temp = TempNameFor(name);
  const std::string temp_path = folder + "/" + temp;
  UniqueFd in(::open(local.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) return FromErrno(errno, "cannot open " + local);
  struct stat st {};
  if (::fstat(in.get(), &st) != 0) return FromErrno(errno, "cannot read " + local);
  if (!S_ISREG(st.st_mode)) return Error(ErrorCode::kInvalidInput, local + " is not a file");

  files::AtomicWriter out({.folder = folder,
                           .name = name,
                           .temp_name = temp,
                           .folder_descriptor = dir,
                           .permissions = 0644,
                           .durable = true});
  if (Status opened = out.Open(); !opened.ok()) return CopyFailed(out, opened, temp_path, name);
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(in.get(), buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      return FromErrno(errno, "cannot read " + local);
    }
    if (Status written = out.Write(std::string_view(buffer, static_cast<std::size_t>(got)));
        !written.ok())
      return CopyFailed(out, written, temp_path, name);
  }
  if (Status committed = out.Commit(); !committed.ok())
    return CopyFailed(out, committed, temp_path, name);
  return Status::Ok();
}

Result<UniqueFd> OpenSessionFolder(const ServerAddress& address, const FtpTargetNames& names) {
  UniqueFd dir(::open(address.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) {
    const int err = errno;
    if (err == ENOENT)
      return Error(ErrorCode::kNotFound, "the folder " + address.folder +
                                             " does not exist: create it, or correct " +
                                             names.host);
    if (err == ENOTDIR)
      return Error(ErrorCode::kNotFound, address.folder + " is not a folder (" + names.host + ")");
    return FromErrno(err, "cannot open the folder " + address.folder);
  }
  std::string path = address.folder;
  for (const auto& segment : address.segments) {
    if (path.back() != '/') path.push_back('/');
    path += segment;
    UniqueFd next(
        ::openat(dir.get(), segment.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (next.get() < 0) {
      const int err = errno;
      struct stat st {};
      const bool exists = ::fstatat(dir.get(), segment.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
      if (!exists && err == ENOENT)
        return Error(ErrorCode::kNotFound, "the folder " + LocalFolderPath(address) +
                                               " does not exist: create it, or correct " +
                                               names.remote_dir);
      if (exists && S_ISLNK(st.st_mode))
        return Error(ErrorCode::kPermission,
                     path + " is a symbolic link; the remote folder (" + names.remote_dir +
                         ") must be a real folder inside the target folder " + address.folder);
      if (exists && !S_ISDIR(st.st_mode))
        return Error(ErrorCode::kNotFound,
                     path + " is not a folder (" + names.remote_dir + ")");
      return FromErrno(err, "cannot open the folder " + path);
    }
    dir = std::move(next);
  }
  return dir;
}

// The folder by its own descriptor, so what the session writes stays in the folder it opened
// at connect even if the path is changed underneath it.
class PosixFolderSession final : public FolderSession {
 public:
  PosixFolderSession(UniqueFd dir, std::string folder) : dir_(std::move(dir)), folder_(std::move(folder)) {}

  Status CopyIn(const std::filesystem::path& local, const std::string& name) override {
    return CopyIntoPlace(local.string(), dir_.get(), folder_, name);
  }

 private:
  UniqueFd dir_;
  std::string folder_;
};

}  // namespace

Result<std::unique_ptr<FolderSession>> OpenFolderSession(const ServerAddress& address,
                                                         const FtpTargetNames& names,
                                                         const std::string& /*shown*/) {
  auto dir = OpenSessionFolder(address, names);
  if (!dir.ok()) return dir.status();
  return std::unique_ptr<FolderSession>(
      std::make_unique<PosixFolderSession>(std::move(dir.value()), LocalFolderPath(address)));
}

}  // namespace vantrel::ftp
