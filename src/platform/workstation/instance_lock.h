#pragma once
// The single running instance: an exclusive lock on a file, held for the life of the
// process and released by the system however the process ends.

#include <memory>
#include <string>

#include "common/status.h"

namespace vantrel::workstation {

class InstanceLock {
 public:
  // Takes ownership of the open, locked |fd|.
  explicit InstanceLock(int fd) : fd_(fd) {}
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Takes the lock on |path| (created owner-only when missing). Returns nullptr with ok status
  // when another process holds it; an error when the file cannot be opened.
  static Result<std::unique_ptr<InstanceLock>> Acquire(const std::string& path);

 private:
  int fd_;
};

}  // namespace vantrel::workstation
