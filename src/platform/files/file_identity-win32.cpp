/*
 * Builds a file's identity from an open handle: volume serial number, file index, size, and write
 * and change times. Two queries are needed, as the change time comes only with the basic
 * information.
 */
#include "platform/files/file_identity.h"

#include <windows.h>

namespace vantrel::files {
namespace {

std::uint64_t Wide(DWORD high, DWORD low) {
  // Widened before the shift, since shifting a 32-bit value by 32 is undefined: high 1 and low 5
  // give 4294967301.
  return (static_cast<std::uint64_t>(high) << 32) | low;
}

// Counts of 100 nanoseconds, not the nanoseconds of the POSIX side.
std::int64_t Ticks(const FILETIME& t) {
  return static_cast<std::int64_t>(Wide(t.dwHighDateTime, t.dwLowDateTime));
}

}  // namespace

std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path) {
  // Attributes only: the file may be open for writing elsewhere, and is not locked by this.
  HANDLE file = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  FILE_BASIC_INFO basic{};
  const bool known = ::GetFileInformationByHandle(file, &info) != 0 &&
                     ::GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic) != 0;
  ::CloseHandle(file);
  // Checked after the handle is closed, so no return leaks it.
  if (!known || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return std::nullopt;
  return FileIdentity{info.dwVolumeSerialNumber, Wide(info.nFileIndexHigh, info.nFileIndexLow),
                      Wide(info.nFileSizeHigh, info.nFileSizeLow), Ticks(info.ftLastWriteTime),
                      static_cast<std::int64_t>(basic.ChangeTime.QuadPart)};
}

}  // namespace vantrel::files
