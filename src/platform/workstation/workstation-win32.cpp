/*
 * Chooses and prepares the working folder, and finds the lock folder, the system's known folders,
 * the program's path and the user and computer names. GetWindowsWorkDir tries the candidates in
 * order: PrepareUserFolder creates or checks each one, then WriteTest proves that a file can be
 * written and deleted there. The first to pass is returned, and the reasons of the others go into
 * one error. Text is UTF-8 outside and turned to or from wide characters at the system calls.
 */
#include <windows.h>
#include <shlobj.h>

#include <filesystem>
#include <fstream>

#include "platform/win32/account_security.h"
#include "platform/win32/wide_text.h"
#include "platform/workstation/windows_workstation.h"
#include "platform/workstation/workstation.h"

namespace vantrel::workstation {
namespace fs = std::filesystem;
namespace {

// "C:\Data\" gives "C:\Data" and "C:\" gives "C:"; a text of separators alone becomes empty.
std::string WithoutTrailingSeparators(std::string dir) {
  while (!dir.empty() && (dir.back() == '\\' || dir.back() == '/')) dir.pop_back();
  return dir;
}

// Trims |base| first, so "D:\Temp" and "D:\Temp\" both give "D:\Temp\Vantrel" for the name
// "Vantrel".
std::string Child(const std::string& base, const char* name) {
  return WithoutTrailingSeparators(base) + "\\" + name;
}

Status WriteTest(const std::string& path) {
  const fs::path file = fs::u8path(path) / "test.txt";
  // For messages: built from the UTF-8 |path| itself, so it does not depend on how fs::path
  // converts to narrow text.
  const std::string shown = path + "\\test.txt";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return Error(ErrorCode::kIo, "cannot write " + shown);
    out << "test\r\n";
    out.close();
    // Closing writes out the buffer, so a full disk may show only now.
    if (!out) return Error(ErrorCode::kIo, "cannot write " + shown);
  }
  std::error_code ec;
  if (!fs::remove(file, ec) || ec) return Error(ErrorCode::kIo, "cannot delete " + shown);
  return Status::Ok();
}

}  // namespace

// A set WorkDir stands alone, so when it cannot be used the search fails instead of quietly
// working elsewhere. With both bases unknown and no setting the list is empty.
std::vector<WorkDirCandidate> WindowsWorkDirCandidates(const WindowsWorkDirEnv& env) {
  if (!env.work_dir_setting.empty()) return {{env.work_dir_setting, true}};
  std::vector<WorkDirCandidate> out;
  if (!env.local_app_data.empty()) out.push_back({Child(Child(env.local_app_data, "Vantrel"), "work"), true});
  if (!env.temp.empty()) out.push_back({Child(Child(env.temp, "Vantrel"), "work"), true});
  return out;
}

// The parent of the first default work folder. The WorkDir setting plays no part, so instances
// with different settings still share one lock folder.
std::string WindowsLockFolder(const WindowsWorkDirEnv& env) {
  if (!env.local_app_data.empty()) return Child(env.local_app_data, "Vantrel");
  if (!env.temp.empty()) return Child(env.temp, "Vantrel");
  return {};
}

Status PrepareUserFolder(const std::string& path) {
  const fs::path folder = fs::u8path(path);
  const std::wstring wide = folder.wstring();
  // Any failure to read the attributes is taken as a missing folder. The parents are made with the
  // access they inherit; only the last folder goes through CreateUserFolder.
  if (::GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES) {
    std::error_code ec;
    if (folder.has_parent_path()) fs::create_directories(folder.parent_path(), ec);
    VANTREL_RETURN_IF_ERROR(win32::CreateUserFolder(path));
  }
  // Read afresh, so that a folder just created passes through the same checks as one found there.
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES)
    return Error(ErrorCode::kIo, "cannot read " + path + ": " + win32::ErrorText(::GetLastError()));
  // A link or junction could lead anywhere, also into another account's folder.
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
    return Error(ErrorCode::kInvalidInput, path + " is not a folder");
  auto facts = win32::ReadAccessFacts(path, win32::kWriteRights);
  if (!facts.ok()) return facts.status();
  // Checked apart from the write rights, because an owner can change the access list whatever that
  // list grants.
  if (!facts->owner_is_user)
    return Error(ErrorCode::kPermission, path + " belongs to another user (" + facts->owner + ")");
  if (!facts->others.empty())
    return Error(ErrorCode::kPermission,
                 path + " may be written by other users (" + win32::JoinNames(facts->others) + ")");
  return Status::Ok();
}

Result<std::string> GetWindowsWorkDir(const WindowsWorkDirEnv& env) {
  std::string tried;
  for (const WorkDirCandidate& c : WindowsWorkDirCandidates(env)) {
    Status ready = PrepareUserFolder(c.path);
    if (ready.ok() && c.write_test) ready = WriteTest(c.path);
    if (ready.ok()) return c.path;
    tried += tried.empty() ? "" : "; ";
    tried += ready.message();
  }
  // Still empty when there was no candidate to try; the error then says why instead of ending at
  // the colon.
  if (tried.empty()) tried = "no folder for application data is known for this user";
  return Error(ErrorCode::kPermission, "No working folder can be used: " + tried);
}

std::string KnownFolderPath(KnownFolder folder) {
  const KNOWNFOLDERID* id = &FOLDERID_LocalAppData;
  if (folder == KnownFolder::kRoamingAppData) id = &FOLDERID_RoamingAppData;
  if (folder == KnownFolder::kProgramData) id = &FOLDERID_ProgramData;
  wchar_t* path = nullptr;
  std::string out;
  // DONT_VERIFY gives the path without checking that the folder exists. The buffer has to be freed
  // after a failure too, and CoTaskMemFree accepts null.
  if (SUCCEEDED(::SHGetKnownFolderPath(*id, KF_FLAG_DONT_VERIFY, nullptr, &path)) && path != nullptr)
    out = win32::Utf8FromWide(path);
  ::CoTaskMemFree(path);
  return WithoutTrailingSeparators(out);
}

std::string ProgramFilePath() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    // A length equal to the buffer size means the path was cut, so the buffer doubles (260, 520,
    // 1040) until the path fits with its closing null.
    if (length < buffer.size()) return win32::Utf8FromWide(std::wstring_view(buffer.data(), length));
    buffer.resize(buffer.size() * 2);
  }
}

std::string AppDir(const std::string& program_path) {
  const auto cut = program_path.find_last_of("\\/");
  // A bare file name has no folder part.
  if (cut == std::string::npos) return {};
  // "C:\Vantrel.exe" gives "C:", as a folder ends without its separator.
  return WithoutTrailingSeparators(program_path.substr(0, cut));
}

// The other folders stay unknown, so |work_dir| is the one candidate; an empty |work_dir| leaves
// none and GetWorkDir fails.
std::unique_ptr<Workstation> MakeWorkDirWorkstation(const std::string& work_dir) {
  WindowsWorkDirEnv env;
  env.work_dir_setting = work_dir;
  return std::make_unique<WindowsWorkstation>(env);
}

std::string NetUserName() {
  wchar_t name[256 + 1];
  DWORD size = 256 + 1;
  if (!::GetUserNameW(name, &size)) return {};
  return win32::Utf8FromWide(name);
}

std::string NetComputerName() {
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1];
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  if (!::GetComputerNameW(name, &size)) return {};
  // On success |size| is the length without the closing null, so it can bound the view as it is.
  return win32::Utf8FromWide(std::wstring_view(name, size));
}

}  // namespace vantrel::workstation
