// AtomicWriter on POSIX: every step relative to the folder's descriptor when it has one.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/files/atomic_writer.h"

namespace vantrel::files {
namespace {

Status FromErrno(int error) {
  ErrorCode code = ErrorCode::kIo;
  if (error == ENOENT || error == ENOTDIR) code = ErrorCode::kNotFound;
  if (error == EACCES || error == EPERM || error == EROFS) code = ErrorCode::kPermission;
  return Error(code, std::strerror(error));
}

// The folder the names resolve in, and each name as it is passed with it.
int Folder(const AtomicPlace& place) {
  return place.folder_descriptor >= 0 ? place.folder_descriptor : AT_FDCWD;
}

std::string NameIn(const AtomicPlace& place, const std::string& name) {
  if (place.folder_descriptor >= 0 || place.folder.empty()) return name;
  return (place.folder / std::filesystem::path(std::u8string(name.begin(), name.end()))).string();
}

}  // namespace

Status AtomicWriter::Open() {
  if (file_ != -1) return Error(ErrorCode::kInternal, "the file is open already");
  const int folder = Folder(place_);
  const std::string temp = NameIn(place_, place_.temp_name);
  // A leftover of an interrupted run is replaced; removing it first (and O_NOFOLLOW) also
  // keeps the write from going through a link someone left under the temporary name.
  if (::unlinkat(folder, temp.c_str(), 0) != 0 && errno != ENOENT) {
    failed_ = FileStep::kClearTemp;
    return FromErrno(errno);
  }
  const int fd = ::openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          static_cast<mode_t>(place_.permissions));
  if (fd < 0) {
    failed_ = FileStep::kCreate;
    return FromErrno(errno);
  }
  file_ = fd;
  temp_made_ = true;
  failed_ = FileStep::kNone;
  return Status::Ok();
}

Status AtomicWriter::WriteOut(std::string_view bytes) {
  const int fd = static_cast<int>(file_);
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      failed_ = FileStep::kWrite;
      Abandon();
      return FromErrno(error);
    }
    done += static_cast<std::size_t>(put);
  }
  return Status::Ok();
}

Status AtomicWriter::Finish() {
  const int fd = static_cast<int>(file_);
  auto fail = [&](FileStep step, int error) {
    failed_ = step;
    Abandon();
    return FromErrno(error);
  };
  if (place_.durable && ::fsync(fd) != 0) return fail(FileStep::kSync, errno);
  file_ = -1;
  // A failed close can be a delayed write error: the file is not whole then.
  if (::close(fd) != 0) return fail(FileStep::kClose, errno);
  const int folder = Folder(place_);
  const std::string temp = NameIn(place_, place_.temp_name);
  const std::string target = NameIn(place_, place_.name);
  if (::renameat(folder, temp.c_str(), folder, target.c_str()) != 0)
    return fail(FileStep::kRename, errno);
  temp_made_ = false;
  if (place_.durable) {
    // The rename itself made durable; a failure here leaves a complete file either way.
    if (place_.folder_descriptor >= 0) {
      ::fsync(place_.folder_descriptor);
    } else {
      const std::string path = place_.folder.empty() ? "." : place_.folder.string();
      const int dir = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
      }
    }
  }
  return Status::Ok();
}

void AtomicWriter::Abandon() {
  buffer_.clear();
  if (file_ != -1) ::close(static_cast<int>(file_));
  file_ = -1;
  if (temp_made_) ::unlinkat(Folder(place_), NameIn(place_, place_.temp_name).c_str(), 0);
  temp_made_ = false;
}

}  // namespace vantrel::files
