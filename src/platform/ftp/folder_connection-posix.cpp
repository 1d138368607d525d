#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

// True when a file made in the folder |dir| would get more than the permission bits, owner
// and group it asks for: a default access list, or a security label of the folder's.
bool FolderGivesMore(int dir) {
  const ssize_t size = ::flistxattr(dir, nullptr, 0);
  if (size < 0) return errno != ENOTSUP;
  if (size == 0) return false;
  std::string names(static_cast<std::size_t>(size), '\0');
  const ssize_t got = ::flistxattr(dir, names.data(), names.size());
  if (got < 0) return true;
  names.resize(static_cast<std::size_t>(got));
  for (std::size_t at = 0; at < names.size();) {
    const std::size_t end = std::min(names.find('\0', at), names.size());
    const std::string_view attribute(names.data() + at, end - at);
    if (attribute.starts_with("security.") || attribute == "system.posix_acl_default") return true;
    at = end + 1;
  }
  return false;
}

enum class Placed { kLinked, kNotLinked };

// Publishes the open file |in| (|st|) as |name| in the folder |dir| by linking it there,
// when that gives what a copy would: a copy gets the bits 0644 less the umask, this
// process's owner, and a group of the folder's choosing, which matters only to a file its
// group may read and others may not; it gets more only in a folder with a default access
// list or a security label. Linked under the temporary name and renamed over the target,
// the file reaches readers as a copy does, whole or not at all. The pages are only ever
// replaced by a rename, never written in place, so the linked file does not change once
// published. kNotLinked (the folder on another disk, a file system without links, no
// /proc) leaves the copy to the caller.
Result<Placed> LinkIntoPlace(int in, const struct stat& st, int dir, const std::string& temp,
                             const std::string& temp_path, const std::string& name) {
  struct stat folder {};
  const bool group_matters = (st.st_mode & S_IRGRP) != 0 && (st.st_mode & S_IROTH) == 0;
  if ((st.st_mode & 07777 & ~0644U) != 0 || group_matters ||
      ::fstat(dir, &folder) != 0 || folder.st_dev != st.st_dev || FolderGivesMore(dir))
    return Placed::kNotLinked;
  // Durable as a copy is before it is renamed into place.
  if (::fsync(in) != 0) return Placed::kNotLinked;
  struct stat there {};
  if (::fstatat(dir, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 && there.st_dev == st.st_dev &&
      there.st_ino == st.st_ino)
    return Placed::kLinked;  // the folder is the file's own: it is there already
  // A leftover of an upload cut short goes first; anything else there makes the link fail.
  (void)::unlinkat(dir, temp.c_str(), 0);
  const std::string self = "/proc/self/fd/" + std::to_string(in);
  if (::linkat(AT_FDCWD, self.c_str(), dir, temp.c_str(), AT_SYMLINK_FOLLOW) != 0) return Placed::kNotLinked;
  if (::renameat(dir, temp.c_str(), dir, name.c_str()) != 0) {
    const int err = errno;
    (void)::unlinkat(dir, temp.c_str(), 0);
    return FromErrno(err, "cannot rename " + temp_path + " to " + name);
  }
  // The rename made durable; a failure here leaves a complete file either way.
  (void)::fsync(dir);
  return Placed::kLinked;
}

// The file now named |name| in the folder |dir|, held by a descriptor that opens nothing
// (no device is opened, no permission needed) but keeps the file itself from ending while
// it is held; none when there is no such file.
UniqueFd HoldReplaced(int dir, const std::string& name) {
#ifdef O_PATH
  return UniqueFd(::openat(dir, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
#else
  (void)dir;
  (void)name;
  return UniqueFd();
#endif
}

// Publishes |local| as |name| in the folder |dir| (shown as |folder|): linked there when
// that gives what a copy gives, else copied through the temporary name, written whole and
// flushed to the disk; the temporary file is removed on failure. Every step goes through
// the folder's own descriptor, so what the session writes stays in the folder it opened at
// connect even if the path is changed underneath it.
Status CopyIntoPlace(const std::string& local, int dir, const std::string& folder,
                     const std::string& name) {
  const std::string temp = TempNameFor(name);
  const std::string temp_path = folder + "/" + temp;
  UniqueFd in(::open(local.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) return FromErrno(errno, "cannot open " + local);
  struct stat st {};
  if (::fstat(in.get(), &st) != 0) return FromErrno(errno, "cannot read " + local);
  if (!S_ISREG(st.st_mode)) return Error(ErrorCode::kInvalidInput, local + " is not a file");
  auto linked = LinkIntoPlace(in.get(), st, dir, temp, temp_path, name);
  if (!linked.ok()) return linked.status();
  if (*linked == Placed::kLinked) return Status::Ok();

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
  PosixFolderSession(UniqueFd dir, std::string folder, ReleaseLater* release)
      : dir_(std::move(dir)), folder_(std::move(folder)), release_(release) {}
  ~PosixFolderSession() override { LetGo(); }

  // The file an upload replaces is held until the session ends and then let go of through
  // |release_|: dropping the last name of a large page frees its blocks, which can wait for
  // the disk, and the cycle's uploads need not wait with it.
  Status CopyIn(const std::filesystem::path& local, const std::string& name) override {
    UniqueFd replaced = release_ != nullptr ? HoldReplaced(dir_.get(), name) : UniqueFd();
    Status placed = CopyIntoPlace(local.string(), dir_.get(), folder_, name);
    if (placed.ok() && replaced.get() >= 0) {
      replaced_.push_back(std::move(replaced));
      if (replaced_.size() >= kMostHeld) LetGo();
    }
    return placed;
  }

 private:
  static constexpr std::size_t kMostHeld = 128;

  void LetGo() {
    if (replaced_.empty()) return;
    auto held = std::make_shared<std::vector<UniqueFd>>(std::move(replaced_));
    replaced_.clear();
    release_->Add([held] { held->clear(); });
  }

  UniqueFd dir_;
  std::string folder_;
  ReleaseLater* release_;
  std::vector<UniqueFd> replaced_;  // files replaced by the uploads so far
};

}  // namespace

Result<std::unique_ptr<FolderSession>> OpenFolderSession(const ServerAddress& address,
                                                         const FtpTargetNames& names,
                                                         const std::string& /*shown*/,
                                                         ReleaseLater* release) {
  auto dir = OpenSessionFolder(address, names);
  if (!dir.ok()) return dir.status();
  return std::unique_ptr<FolderSession>(
      std::make_unique<PosixFolderSession>(std::move(dir.value()), LocalFolderPath(address), release));
}

}  // namespace vantrel::ftp
