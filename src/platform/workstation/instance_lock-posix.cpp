/*
 * The lock is a flock on an open descriptor that the InstanceLock owns, so it lasts until that
 * descriptor is closed.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/workstation/instance_lock.h"

namespace vantrel::workstation {

InstanceLock::~InstanceLock() { ::close(fd_); }

Result<std::unique_ptr<InstanceLock>> InstanceLock::Acquire(const std::string& path) {
  // Close-on-exec keeps a program started later from inheriting the descriptor and holding the
  // lock on.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return Error(ErrorCode::kIo, "cannot open the lock file " + path + ": " + std::strerror(errno));
  // Owns |fd| from here, so the failing returns below close it.
  auto lock = std::make_unique<InstanceLock>(fd);
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return std::unique_ptr<InstanceLock>();
    return Error(ErrorCode::kIo, "cannot lock " + path + ": " + std::strerror(errno));
  }
  return lock;
}

}  // namespace vantrel::workstation
