#pragma once
// The Windows machine the program runs on: its per-user folders, the working folder and the
// folder of the instance lock. Every folder the program keeps files in belongs to the user
// running it: it is created with an access list that admits only that account, the system
// and the administrators, and an existing folder is refused when it belongs to another
// account or its access list lets any other account write to it.
//
// Part of the Windows build only; the functions of workstation.h that do not name a user id
// (AppDir, NetUserName, NetComputerName, LocaleMonthNames) have Windows versions too.

#include <string>
#include <vector>

#include "common/status.h"
#include "platform/workstation/workstation.h"
#include "seams/workstation.h"

namespace vantrel::workstation {

// What the working-folder choice depends on; empty texts are unknown folders.
struct WindowsWorkDirEnv {
  std::string work_dir_setting;  // the WorkDir setting: used alone when set
  std::string local_app_data;    // %LOCALAPPDATA%, the user's local application data
  std::string temp;              // %TEMP%, the user's temporary folder
};

// In order: the WorkDir setting alone when it is set; otherwise
// LOCALAPPDATA\Vantrel\work and TEMP\Vantrel\work, both write-tested. A candidate whose
// base is unknown is left out.
std::vector<WorkDirCandidate> WindowsWorkDirCandidates(const WindowsWorkDirEnv& env);

// The folder of the instance lock: LOCALAPPDATA\Vantrel, else TEMP\Vantrel; empty when
// neither is known.
std::string WindowsLockFolder(const WindowsWorkDirEnv& env);

// Creates |path| (with its parents) when missing, the folder itself with an access list of
// its own (the user, the system and the administrators; nothing inherited), and checks it:
// a real folder (not a link or junction), owned by the user running the program, that no
// other account may write to or change the access list of.
Status PrepareUserFolder(const std::string& path);

// The first candidate that is prepared and passes its write test (test.txt written, closed
// and deleted). Fails listing every candidate with its reason when none does.
Result<std::string> GetWindowsWorkDir(const WindowsWorkDirEnv& env);

// A folder the system knows for the user (FOLDERID_LocalAppData, FOLDERID_RoamingAppData,
// FOLDERID_ProgramData), UTF-8, without a trailing separator; empty when there is none.
enum class KnownFolder { kLocalAppData, kRoamingAppData, kProgramData };
std::string KnownFolderPath(KnownFolder folder);

// The full path of the running program's file (GetModuleFileNameW), UTF-8.
std::string ProgramFilePath();

class WindowsWorkstation : public Workstation {
 public:
  explicit WindowsWorkstation(WindowsWorkDirEnv env) : env_(std::move(env)) {}
  Result<std::string> GetWorkDir() override { return GetWindowsWorkDir(env_); }
  std::string NetComputerName() const override { return workstation::NetComputerName(); }
  std::vector<std::string> MonthNames() const override { return LocaleMonthNames(); }

 private:
  WindowsWorkDirEnv env_;
};

}  // namespace vantrel::workstation
