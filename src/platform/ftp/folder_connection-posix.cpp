#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/ftp/folder_connection.h"
#include "platform/ftp/pump_wait.h"
#include "platform/ftp/remote_name.h"
#include "platform/ftp/server_address.h"

namespace vantrel::ftp {
namespace {

class UniqueFd {
 public:
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now, so a failed close (a delayed write error) can be reported.
  int Close() {
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc;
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

// Copies |local| to |folder|/|name| through the temporary name; removes the temporary file
// on failure.
Status CopyIntoPlace(const std::string& local, const std::string& folder, const std::string& name) {
  const std::string final_path = folder + "/" + name;
  const std::string temp_path = folder + "/" + TempNameFor(name);
  UniqueFd in(::open(local.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) return FromErrno(errno, "cannot open " + local);
  struct stat st {};
  if (::fstat(in.get(), &st) != 0) return FromErrno(errno, "cannot read " + local);
  if (!S_ISREG(st.st_mode)) return Error(ErrorCode::kInvalidInput, local + " is not a file");

  // A leftover of an interrupted run is replaced; unlinking first also keeps us from
  // writing through a symbolic link someone left under the temporary name.
  if (::unlink(temp_path.c_str()) != 0 && errno != ENOENT)
    return FromErrno(errno, "cannot remove " + temp_path);
  UniqueFd out(::open(temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  if (out.get() < 0) return FromErrno(errno, "cannot create " + temp_path);

  Status status = CopyAll(in.get(), out.get(), local, temp_path);
  if (status.ok() && ::fsync(out.get()) != 0)
    status = FromErrno(errno, "cannot flush " + temp_path);
  if (status.ok() && out.Close() != 0) status = FromErrno(errno, "cannot write " + temp_path);
  if (status.ok() && ::rename(temp_path.c_str(), final_path.c_str()) != 0) {
    status = FromErrno(errno, "cannot rename " + temp_path + " to " + name);
  }
  if (!status.ok()) {
    ::unlink(temp_path.c_str());
    return status;
  }
  // Make the rename itself durable; a failure here leaves a complete file either way.
  UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
  return Status::Ok();
}

class FolderConnection : public FtpConnection {
 public:
  explicit FolderConnection(EventPump* pump) : pump_(pump) {}

  Status Connect(const FtpTarget& target) override {
    Disconnect();
    auto address = ParseServerAddress(target.host, target.remote_dir);
    if (!address.ok()) return address.status().WithContext("connect failed");
    if (address->scheme != Scheme::kFile) {
      return Error(ErrorCode::kInternal,
                   "connect to " + DisplayName(*address) + " failed: not a file:// target");
    }
    const std::string shown = DisplayName(*address);
    struct stat st {};
    if (::stat(address->folder.c_str(), &st) != 0) {
      return FromErrno(errno, "connect to " + shown + " failed: cannot open the folder");
    }
    if (!S_ISDIR(st.st_mode)) {
      return Error(ErrorCode::kNotFound, "connect to " + shown + " failed: not a folder");
    }
    folder_ = address->folder;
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
    Status status =
        RunWhilePumping(pump_, [&] { return CopyIntoPlace(local.string(), folder_, name); });
    return status.WithContext(context);
  }

  void Disconnect() override {
    connected_ = false;
    folder_.clear();
    shown_.clear();
  }

 private:
  EventPump* pump_;
  bool connected_ = false;
  std::string folder_;
  std::string shown_;
};

}  // namespace

std::unique_ptr<FtpConnection> MakeFolderConnection(EventPump* pump) {
  return std::make_unique<FolderConnection>(pump);
}

}  // namespace vantrel::ftp
