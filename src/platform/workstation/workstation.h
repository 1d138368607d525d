#pragma once
// The machine the program runs on: its working folder, its own folder, the user's and the
// computer's names. The working folder is private to the user: every candidate is created
// owner-only and refused when another user owns it or others may write to it.
//
// Nothing here reads the environment: the caller passes what it found there.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/status.h"
#include "seams/workstation.h"

namespace vantrel::workstation {

// What the working-folder choice depends on; empty texts are absent variables.
struct WorkDirEnv {
  std::string work_dir_setting;  // the WorkDir setting: used alone when set
  // $STATE_DIRECTORY and $RUNTIME_DIRECTORY, which systemd sets for a service with
  // StateDirectory= and RuntimeDirectory= (the first folder when it lists several).
  std::string state_directory;
  std::string runtime_directory;
  std::string xdg_runtime_dir;
  std::string xdg_cache_home;
  std::string home;
  std::uint32_t uid = 0;  // the user who must own the folders
};

struct WorkDirCandidate {
  std::string path;
  bool write_test = true;
};

// In order: the WorkDir setting alone when it is set; otherwise $STATE_DIRECTORY/work when
// systemd gave a state folder, $XDG_RUNTIME_DIR/vantrel (or /run/user/UID/vantrel),
// ${XDG_CACHE_HOME:-~/.cache}/vantrel/work (all write-tested) and
// ~/.local/share/vantrel/work (created only). A candidate whose base is unknown (no HOME)
// is left out.
std::vector<WorkDirCandidate> WorkDirCandidates(const WorkDirEnv& env);

// Creates |path| (with its parents) when missing, the folder itself with mode 0700, and
// checks it: a real folder (not a symbolic link), owned by |uid|, not writable by group or
// others.
Status PreparePrivateFolder(const std::string& path, std::uint32_t uid);

// The first candidate that is prepared and passes its write test (test.txt written, closed
// and deleted). Fails listing every candidate with its reason when none does.
Result<std::string> GetWorkDir(const WorkDirEnv& env);

// The first folder of a systemd folder list ("/run/a:/run/b" gives "/run/a").
std::string FirstListedFolder(const std::string& list);

// The folder of the program file |program_path|, without a trailing separator ("" for a
// program in the root folder).
std::string AppDir(const std::string& program_path);

std::string NetUserName();
std::string NetComputerName();
std::uint32_t CurrentUid();

// The form's view of this machine.
// The full month names of the user's locale (LC_TIME from the environment), January first;
// empty when the locale is unknown or is the plain C/POSIX one, which means English.
std::vector<std::string> LocaleMonthNames();

// A workstation whose working folder is |work_dir| alone, as with the WorkDir setting.
std::unique_ptr<Workstation> MakeWorkDirWorkstation(const std::string& work_dir);

class PosixWorkstation : public Workstation {
 public:
  explicit PosixWorkstation(WorkDirEnv env) : env_(std::move(env)) {}
  Result<std::string> GetWorkDir() override { return workstation::GetWorkDir(env_); }
  std::string NetComputerName() const override { return workstation::NetComputerName(); }
  std::vector<std::string> MonthNames() const override { return LocaleMonthNames(); }

 private:
  WorkDirEnv env_;
};

}  // namespace vantrel::workstation
