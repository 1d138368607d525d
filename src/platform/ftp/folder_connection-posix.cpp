#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "common/ftp_target.h"
#include "platform/ftp/folder_connection.h"
#include "platform/ftp/pump_wait.h"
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
  // Closes now, so a failed close (a delayed write error) can be reported.
  int Close() {
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc;
  }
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

Status CopyAll(int from, int to, const std::string& local, const std::string& temp) {
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(from, buffer, sizeof buffer);
    if (got == 0) return Status::Ok();
    if (got < 0) {
      if (errno == EINTR) continue;
      return FromErrno(errno, "cannot read " + local);
    }
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::write(to, buffer + done, static_cast<size_t>(got - done));
      if (put < 0) {
        if (errno == EINTR) continue;
        return FromErrno(errno, "cannot write " + temp);
      }
      done += put;
    }
  }
}

// Copies |local| to |name| in the folder |dir| (shown as |folder|) through the temporary
// name; removes the temporary file on failure. Every step goes through the folder's own
// descriptor, so what the session writes stays in the folder it opened at connect even if
// the path is changed underneath it.
Status CopyIntoPlace(const std::string& local, int dir, const std::string& folder,
                     const std::string& name) {
  const std::string temp = TempNameFor(name);
  const std::string temp_path = folder + "/" + temp;
  UniqueFd in(::open(local.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) return FromErrno(errno, "cannot open " + local);
  struct stat st {};
  if (::fstat(in.get(), &st) != 0) return FromErrno(errno, "cannot read " + local);
  if (!S_ISREG(st.st_mode)) return Error(ErrorCode::kInvalidInput, local + " is not a file");

  // A leftover of an interrupted run is replaced; unlinking first (and O_NOFOLLOW) also
  // keeps us from writing through a symbolic link someone left under the temporary name.
  if (::unlinkat(dir, temp.c_str(), 0) != 0 && errno != ENOENT)
    return FromErrno(errno, "cannot remove " + temp_path);
  UniqueFd out(::openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        0644));
  if (out.get() < 0) return FromErrno(errno, "cannot create " + temp_path);

  Status status = CopyAll(in.get(), out.get(), local, temp_path);
  if (status.ok() && ::fsync(out.get()) != 0)
    status = FromErrno(errno, "cannot flush " + temp_path);
  if (status.ok() && out.Close() != 0) status = FromErrno(errno, "cannot write " + temp_path);
  if (status.ok() && ::renameat(dir, temp.c_str(), dir, name.c_str()) != 0) {
    status = FromErrno(errno, "cannot rename " + temp_path + " to " + name);
  }
  if (!status.ok()) {
    ::unlinkat(dir, temp.c_str(), 0);
    return status;
  }
  // Make the rename itself durable; a failure here leaves a complete file either way.
  ::fsync(dir);
  return Status::Ok();
}

// The session's folder: the target's own folder (a setting, which may be a link), then each
// folder of the remote folder below it, none of which may be a link: the remote folder
// comes from the dispatch database and must not lead out of the target folder.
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

class FolderConnection : public FtpConnection {
 public:
  explicit FolderConnection(EventPump* pump) : pump_(pump) {}

  Status Connect(const FtpTarget& target) override {
    Disconnect();
    const std::string failed = "connect to " + target.names.server + " failed";
    VANTREL_RETURN_IF_ERROR(CheckTargetText(target).WithContext(failed));
    auto address = ParseServerAddress(target.host, target.remote_dir, target.names);
    if (!address.ok()) return address.status().WithContext(failed);
    if (address->scheme != Scheme::kFile) {
      return Error(ErrorCode::kInternal,
                   "connect to " + DisplayName(*address) + " failed: not a file:// target");
    }
    const std::string shown = DisplayName(*address);
    auto dir = OpenSessionFolder(*address, target.names);
    if (!dir.ok()) return dir.status().WithContext("connect to " + shown + " failed");
    dir_ = std::move(dir.value());
    folder_ = LocalFolderPath(*address);
    shown_ = shown;
    connected_ = true;
    return Status::Ok();
  }

  bool IsConnected() const override { return connected_; }

  Status Upload(const std::filesystem::path& local, std::string_view remote_name) override {
    const std::string context = "upload of " + std::string(remote_name) + " to " +
                                (connected_ ? shown_ : std::string("a file:// folder")) + " failed";
    if (!connected_) return Error(ErrorCode::kNetwork, context + ": not connected");
    VANTREL_RETURN_IF_ERROR(CheckRemoteName(remote_name).WithContext(context));
    const std::string name(remote_name);
    const int dir = dir_.get();
    Status status = RunWhilePumping(
        pump_, [&] { return CopyIntoPlace(local.string(), dir, folder_, name); });
    return status.WithContext(context);
  }

  void Disconnect() override {
    connected_ = false;
    dir_.Reset();
    folder_.clear();
    shown_.clear();
  }

 private:
  EventPump* pump_;
  bool connected_ = false;
  UniqueFd dir_;
  std::string folder_;
  std::string shown_;
};

}  // namespace

std::unique_ptr<FtpConnection> MakeFolderConnection(EventPump* pump) {
  return std::make_unique<FolderConnection>(pump);
}

}  // namespace vantrel::ftp
