#include <windows.h>

#include <memory>
#include <string>

#include "platform/files/atomic_writer.h"
#include "platform/ftp/folder_session.h"
#include "platform/ftp/remote_name.h"
#include "platform/ftp/server_address.h"
#include "platform/win32/wide_text.h"

namespace vantrel::ftp {
namespace {

using win32::WideFromUtf8;

struct HandleCloser {
  void operator()(HANDLE handle) const { ::CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

UniqueHandle Own(HANDLE handle) {
  return UniqueHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

Status FromWin32(DWORD err, const std::string& what) {
  ErrorCode code = ErrorCode::kIo;
  if (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND || err == ERROR_INVALID_NAME ||
      err == ERROR_BAD_NETPATH || err == ERROR_DIRECTORY)
    code = ErrorCode::kNotFound;
  if (err == ERROR_ACCESS_DENIED || err == ERROR_WRITE_PROTECT || err == ERROR_SHARING_VIOLATION)
    code = ErrorCode::kPermission;
  return Error(code, what + ": " + win32::ErrorText(err));
}

// The folder of a file:// address as Windows names it: "/C:/site" is C:\site, "//host/share"
// a network share.
std::wstring WindowsFolder(const std::string& folder) {
  const bool drive = folder.size() >= 3 && folder[0] == '/' && folder[2] == ':';
  std::wstring wide = WideFromUtf8(drive ? folder.substr(1) : folder);
  for (auto& c : wide) {
    if (c == L'/') c = L'\\';
  }
  if (wide.size() == 2 && wide[1] == L':') wide.push_back(L'\\');  // "C:" alone is a cwd
  return wide;
}

// A folder as messages show it: the URL's path without the slash in front of a drive.
std::string ShownFolder(const std::string& folder) {
  const bool drive = folder.size() >= 3 && folder[0] == '/' && folder[2] == ':';
  return drive ? folder.substr(1) : folder;
}

bool Missing(DWORD err) { return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND; }

// The session's folder: the target's own folder (a setting, which may be a link), then each
// folder of the remote folder below it, none of which may be a link or junction: the remote
// folder comes from the dispatch database and must not lead out of the target folder.
Result<std::wstring> SessionFolder(const ServerAddress& address, const FtpTargetNames& names) {
  std::wstring folder = WindowsFolder(address.folder);
  std::string shown = ShownFolder(address.folder);
  const DWORD attributes = ::GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD err = ::GetLastError();
    if (Missing(err))
      return Error(ErrorCode::kNotFound,
                   "the folder " + shown + " does not exist: create it, or correct " + names.host);
    return FromWin32(err, "cannot open the folder " + shown);
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
    return Error(ErrorCode::kNotFound, shown + " is not a folder (" + names.host + ")");
  const std::string base = shown;
  for (const auto& segment : address.segments) {
    if (folder.back() != L'\\') folder.push_back(L'\\');
    folder += WideFromUtf8(segment);
    if (shown.back() != '/') shown.push_back('/');
    shown += segment;
    const DWORD here = ::GetFileAttributesW(folder.c_str());
    if (here == INVALID_FILE_ATTRIBUTES) {
      const DWORD err = ::GetLastError();
      if (Missing(err))
        return Error(ErrorCode::kNotFound, "the folder " + ShownFolder(LocalFolderPath(address)) +
                                               " does not exist: create it, or correct " +
                                               names.remote_dir);
      return FromWin32(err, "cannot open the folder " + shown);
    }
    if ((here & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
      return Error(ErrorCode::kPermission,
                   shown + " is a symbolic link; the remote folder (" + names.remote_dir +
                       ") must be a real folder inside the target folder " + base);
    if ((here & FILE_ATTRIBUTE_DIRECTORY) == 0)
      return Error(ErrorCode::kNotFound, shown + " is not a folder (" + names.remote_dir + ")");
  }
  return folder;
}

// A failed step of the copy's write, named as the session tells it.
Status CopyFailed(const files::AtomicWriter& out, const Status& reason, const std::string& temp_text,
                  const std::string& name) {
  std::string what = "cannot write " + temp_text;
  switch (out.FailedStep()) {
    case FileStep::kClearTemp: what = "cannot remove " + temp_text; break;
    case FileStep::kCreate: what = "cannot create " + temp_text; break;
    case FileStep::kSync: what = "cannot flush " + temp_text; break;
    case FileStep::kRename: what = "cannot rename " + temp_text + " to " + name; break;
    default: break;
  }
  return Error(reason.code(), what + ": " + reason.message());
}

// Copies |local| to |folder|\|name| through the temporary name, written whole and flushed to
// the disk; the temporary file is removed on failure.
Status CopyIntoPlace(const std::filesystem::path& local, const std::wstring& folder,
                     const std::string& shown_folder, const std::string& name) {
  const std::string local_text = local.string();
  const std::string temp_text = shown_folder + TempNameFor(name);

  // Backup semantics so that a folder opens too and is refused as "not a file" below.
  UniqueHandle in = Own(::CreateFileW(local.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING,
                                      FILE_FLAG_SEQUENTIAL_SCAN | FILE_FLAG_BACKUP_SEMANTICS,
                                      nullptr));
  if (!in) return FromWin32(::GetLastError(), "cannot open " + local_text);
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(in.get(), &info))
    return FromWin32(::GetLastError(), "cannot read " + local_text);
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return Error(ErrorCode::kInvalidInput, local_text + " is not a file");

  files::AtomicWriter out({.folder = std::filesystem::path(folder),
                           .name = name,
                           .temp_name = TempNameFor(name),
                           .durable = true});
  if (Status opened = out.Open(); !opened.ok()) return CopyFailed(out, opened, temp_text, name);
  char buffer[64 * 1024];
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(in.get(), buffer, sizeof buffer, &got, nullptr))
      return FromWin32(::GetLastError(), "cannot read " + local_text);
    if (got == 0) break;
    if (Status written = out.Write(std::string_view(buffer, got)); !written.ok())
      return CopyFailed(out, written, temp_text, name);
  }
  if (Status committed = out.Commit(); !committed.ok())
    return CopyFailed(out, committed, temp_text, name);
  return Status::Ok();
}

class Win32FolderSession final : public FolderSession {
 public:
  Win32FolderSession(std::wstring folder, std::string shown) : folder_(std::move(folder)), shown_(std::move(shown)) {}

  Status CopyIn(const std::filesystem::path& local, const std::string& name) override {
    return CopyIntoPlace(local, folder_, shown_, name);
  }

 private:
  std::wstring folder_;
  std::string shown_;
};

}  // namespace

Result<std::unique_ptr<FolderSession>> OpenFolderSession(const ServerAddress& address,
                                                         const FtpTargetNames& names,
                                                         const std::string& shown,
                                                         ReleaseLater* /*release*/) {
  // A file replaced here goes with the replace itself.
  auto folder = SessionFolder(address, names);
  if (!folder.ok()) return folder.status();
  return std::unique_ptr<FolderSession>(std::make_unique<Win32FolderSession>(std::move(folder.value()), shown));
}

}  // namespace vantrel::ftp
