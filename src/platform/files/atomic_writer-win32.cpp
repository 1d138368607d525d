// AtomicWriter on Windows: by path, with the system's own texts in the messages.

#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/files/atomic_writer.h"
#include "platform/win32/wide_text.h"

namespace vantrel::files {
namespace {

using win32::WideFromUtf8;

Status FromWin32(DWORD error) {
  ErrorCode code = ErrorCode::kIo;
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME ||
      error == ERROR_BAD_NETPATH || error == ERROR_DIRECTORY)
    code = ErrorCode::kNotFound;
  if (error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT || error == ERROR_SHARING_VIOLATION)
    code = ErrorCode::kPermission;
  return Error(code, win32::ErrorText(error));
}

std::wstring PathOf(const AtomicPlace& place, const std::string& name) {
  if (place.folder.empty()) return WideFromUtf8(name);
  std::wstring path = place.folder.wstring();
  if (path.back() != L'\\' && path.back() != L'/') path.push_back(L'\\');
  return path + WideFromUtf8(name);
}

HANDLE Handle(std::intptr_t file) { return reinterpret_cast<HANDLE>(file); }

}  // namespace

Status AtomicWriter::Open() {
  if (file_ != -1) return Error(ErrorCode::kInternal, "the file is open already");
  const std::wstring temp = PathOf(place_, place_.temp_name);
  // A leftover of an interrupted run is replaced; deleting it first (a link itself, not what
  // it points to) and then making only a new file keeps the write from going through a link
  // someone left under the temporary name.
  if (!::DeleteFileW(temp.c_str()) && ::GetLastError() != ERROR_FILE_NOT_FOUND) {
    failed_ = FileStep::kClearTemp;
    return FromWin32(::GetLastError());
  }
  const HANDLE file = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    failed_ = FileStep::kCreate;
    return FromWin32(::GetLastError());
  }
  file_ = reinterpret_cast<std::intptr_t>(file);
  temp_made_ = true;
  failed_ = FileStep::kNone;
  return Status::Ok();
}

Status AtomicWriter::WriteOut(std::string_view bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    DWORD put = 0;
    if (!::WriteFile(Handle(file_), bytes.data() + done, chunk, &put, nullptr)) {
      const DWORD error = ::GetLastError();
      failed_ = FileStep::kWrite;
      Abandon();
      return FromWin32(error);
    }
    done += put;
  }
  return Status::Ok();
}

Status AtomicWriter::Finish() {
  auto fail = [&](FileStep step, DWORD error) {
    failed_ = step;
    Abandon();
    return FromWin32(error);
  };
  if (place_.durable && !::FlushFileBuffers(Handle(file_))) return fail(FileStep::kSync, ::GetLastError());
  const HANDLE file = Handle(file_);
  file_ = -1;
  if (!::CloseHandle(file)) return fail(FileStep::kClose, ::GetLastError());
  const std::wstring temp = PathOf(place_, place_.temp_name);
  const std::wstring target = PathOf(place_, place_.name);
  const DWORD flags = MOVEFILE_REPLACE_EXISTING | (place_.durable ? MOVEFILE_WRITE_THROUGH : 0);
  // A reader that holds the target without delete sharing (Google Earth reloading a map
  // document, a web server, a virus scanner) fails the replace for as long as it reads: it
  // is tried again for about a second before the failure counts.
  constexpr int kTries = 20;
  constexpr DWORD kPauseMs = 50;
  for (int tries = 1; !::MoveFileExW(temp.c_str(), target.c_str(), flags); ++tries) {
    const DWORD error = ::GetLastError();
    // Access is also denied for good to a folder or a read-only file in the target's place.
    const DWORD kind = ::GetFileAttributesW(target.c_str());
    const bool lasting = kind != INVALID_FILE_ATTRIBUTES &&
                         (kind & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0;
    const bool held = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
                      (error == ERROR_ACCESS_DENIED && !lasting);
    if (!held || tries == kTries) return fail(FileStep::kRename, error);
    ::Sleep(kPauseMs);
  }
  temp_made_ = false;
  return Status::Ok();
}

void AtomicWriter::Abandon() {
  buffer_.clear();
  if (file_ != -1) ::CloseHandle(Handle(file_));
  file_ = -1;
  if (temp_made_) ::DeleteFileW(PathOf(place_, place_.temp_name).c_str());
  temp_made_ = false;
}

}  // namespace vantrel::files
