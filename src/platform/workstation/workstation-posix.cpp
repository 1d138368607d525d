/*
 * Chooses and prepares the working folder, and finds the program's folder, user and computer name.
 * GetWorkDir goes through the candidates in order: PreparePrivateFolder creates or checks each
 * one, WriteTest follows where the candidate asks for it, and the first to pass is returned. The
 * reasons of those that fail are gathered into one error.
 */
#include <pwd.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "common/number_text.h"
#include "platform/workstation/workstation.h"

namespace vantrel::workstation {
namespace fs = std::filesystem;

// A set WorkDir stands alone, so when it cannot be used GetWorkDir fails instead of quietly
// working elsewhere. With only uid 1000 and home /home/u known, the order is
// /run/user/1000/vantrel, /home/u/.cache/vantrel/work, /home/u/.local/share/vantrel/work.
std::vector<WorkDirCandidate> WorkDirCandidates(const WorkDirEnv& env) {
  if (!env.work_dir_setting.empty()) return {{env.work_dir_setting, true}};
  std::vector<WorkDirCandidate> out;
  if (!env.state_directory.empty()) out.push_back({env.state_directory + "/work", true});
  out.push_back({(env.xdg_runtime_dir.empty() ? "/run/user/" + IntText(env.uid) : env.xdg_runtime_dir) +
                     "/vantrel",
                 true});
  if (!env.xdg_cache_home.empty()) {
    out.push_back({env.xdg_cache_home + "/vantrel/work", true});
  } else if (!env.home.empty()) {
    out.push_back({env.home + "/.cache/vantrel/work", true});
  }
  if (!env.home.empty()) out.push_back({env.home + "/.local/share/vantrel/work", false});
  return out;
}

Status PreparePrivateFolder(const std::string& path, std::uint32_t uid) {
  const fs::path folder = fs::u8path(path);
  std::error_code ec;
  // Links are not followed, here or in the lstat below: a dangling link counts as present, and any
  // link is then turned down as not a folder.
  if (!fs::exists(fs::symlink_status(folder, ec))) {
    if (folder.has_parent_path()) fs::create_directories(folder.parent_path(), ec);
    // Only the last folder is made with 0700; its parents get the default mode. EEXIST passes
    // because another process may have made the folder meanwhile, and the checks below judge it
    // all the same.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
      return Error(ErrorCode::kIo, "cannot create " + path + ": " + std::strerror(errno));
  }
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0)
    return Error(ErrorCode::kIo, "cannot read " + path + ": " + std::strerror(errno));
  if (!S_ISDIR(st.st_mode)) return Error(ErrorCode::kInvalidInput, path + " is not a folder");
  if (st.st_uid != uid)
    return Error(ErrorCode::kPermission, path + " belongs to another user (uid " + IntText(st.st_uid) + ")");
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    return Error(ErrorCode::kPermission, path + " may be written by other users");
  return Status::Ok();
}

namespace {

Status WriteTest(const std::string& path) {
  const fs::path file = fs::u8path(path) / "test.txt";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return Error(ErrorCode::kIo, "cannot write " + file.string());
    out << "test\n";
    out.close();
    // Closing writes out the buffer, so a full disk may show only now.
    if (!out) return Error(ErrorCode::kIo, "cannot write " + file.string());
  }
  std::error_code ec;
  if (!fs::remove(file, ec) || ec) return Error(ErrorCode::kIo, "cannot delete " + file.string());
  return Status::Ok();
}

}  // namespace

Result<std::string> GetWorkDir(const WorkDirEnv& env) {
  std::string tried;
  for (const WorkDirCandidate& c : WorkDirCandidates(env)) {
    Status ready = PreparePrivateFolder(c.path, env.uid);
    if (ready.ok() && c.write_test) ready = WriteTest(c.path);
    if (ready.ok()) return c.path;
    tried += tried.empty() ? "" : "; ";
    tried += ready.message();
  }
  return Error(ErrorCode::kPermission, "No working folder can be used: " + tried);
}

// Without a colon find gives npos and the whole text is kept; "/a:/b" gives "/a".
std::string FirstListedFolder(const std::string& list) { return list.substr(0, list.find(':')); }

std::string AppDir(const std::string& program_path) {
  // "/opt/v/prog" gives "/opt/v"; a bare name, or a program directly under "/", gives an empty
  // text.
  std::string dir = fs::u8path(program_path).parent_path().string();
  while (!dir.empty() && dir.back() == '/') dir.pop_back();
  return dir;
}

std::uint32_t CurrentUid() { return ::geteuid(); }

std::string NetUserName() {
  struct passwd pw {};
  struct passwd* found = nullptr;
  char buffer[4096];
  // An unknown uid is no error for getpwuid_r: it returns 0 and leaves |found| null, and the
  // number then serves as the name.
  if (::getpwuid_r(::geteuid(), &pw, buffer, sizeof buffer, &found) == 0 && found != nullptr)
    return found->pw_name;
  return IntText(::geteuid());
}

std::unique_ptr<Workstation> MakeWorkDirWorkstation(const std::string& work_dir) {
  WorkDirEnv env;
  env.work_dir_setting = work_dir;
  env.uid = CurrentUid();
  return std::make_unique<PosixWorkstation>(env);
}

std::string NetComputerName() {
  struct utsname names {};
  if (::uname(&names) != 0) return {};
  return names.nodename;
}

}  // namespace vantrel::workstation
