#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include "platform/win32/wide_text.h"
#include "platform/workstation/instance_lock.h"

namespace vantrel::workstation {

// |fd_| is a C runtime descriptor over the file's handle: closing it closes the handle and
// with it the lock.
InstanceLock::~InstanceLock() { ::_close(fd_); }

Result<std::unique_ptr<InstanceLock>> InstanceLock::Acquire(const std::string& path) {
  // Opened for everyone to open too, so a second instance reaches the lock and is told.
  const HANDLE file = ::CreateFileW(win32::WideFromUtf8(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return Error(ErrorCode::kIo, "cannot open the lock file " + path + ": " + win32::ErrorText(::GetLastError()));
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDWR);
  if (fd < 0) {
    ::CloseHandle(file);
    return Error(ErrorCode::kIo, "cannot open the lock file " + path);
  }
  auto lock = std::make_unique<InstanceLock>(fd);
  OVERLAPPED whole{};
  if (!::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole)) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) return std::unique_ptr<InstanceLock>();
    return Error(ErrorCode::kIo, "cannot lock " + path + ": " + win32::ErrorText(error));
  }
  return lock;
}

}  // namespace vantrel::workstation
