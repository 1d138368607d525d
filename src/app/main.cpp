// vantrel: the unattended publisher. Reads its settings, makes sure it runs only once per
// user, wires the real parts into the main form and runs it with the window and tray icon,
// or on the console front end with --headless, --once or without a display.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/command_line.h"
#include "app/echo_view.h"
#include "app/settings_file.h"
#include "app/site_sections.h"
#include "app/upload_layer.h"
#include "mapfeed/earth_writers.h"
#include "platform/console/console_view.h"
#include "platform/jet/jet_dispatch_db.h"
#include "platform/workstation/instance_lock.h"
#include "platform/workstation/system_clock.h"
#include "platform/workstation/workstation.h"
#include "shell/frm_vantrel_p.h"
#ifdef VANTREL_HAVE_QT
#include "platform/ui/qt_front_end.h"
#endif

extern char** environ;

namespace vantrel::app {
namespace {

std::string EnvValue(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

Environment SettingsEnvironment() {
  Environment env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.rfind("VANTREL_", 0) != 0) continue;
    const auto eq = entry.find('=');
    if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  return env;
}

std::string ProgramPath(const char* argv0) {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) return exe.string();
  return std::filesystem::absolute(argv0, ec).string();
}

// The lock lives in the first private folder of the user that can be had: the runtime
// folder, else the cache folder.
Result<std::unique_ptr<workstation::InstanceLock>> LockInstance(const workstation::WorkDirEnv& env,
                                                                  std::string& lock_path) {
  workstation::WorkDirEnv bases = env;
  bases.work_dir_setting.clear();
  std::string tried;
  for (const auto& candidate : workstation::WorkDirCandidates(bases)) {
    if (!candidate.write_test) continue;
    const std::string folder = std::filesystem::u8path(candidate.path).parent_path().string() +
                               (candidate.path.ends_with("/work") ? "" : "/vantrel");
    Status ready = workstation::PreparePrivateFolder(folder, env.uid);
    if (!ready.ok()) {
      tried += " " + ready.message() + ";";
      continue;
    }
    lock_path = folder + "/vantrel.lock";
    return workstation::InstanceLock::Acquire(lock_path);
  }
  return Error(ErrorCode::kPermission, "no private folder for the lock file:" + tried);
}

int Run(int argc, char** argv) {
  console::BlockStopSignals();
  Result<CommandLine> cl = ParseCommandLine(argc, argv);
  if (!cl.ok()) {
    std::cerr << "vantrel: " << cl.status().message() << "\n";
    return kExitUsage;
  }
  const std::string program_dir = workstation::AppDir(ProgramPath(argv[0]));
  const std::string default_config = program_dir + "/vantrel.ini";
  if (cl->help) {
    std::cout << HelpText(default_config);
    return kExitOk;
  }
  if (cl->version) {
    std::cout << "vantrel " << VANTREL_VERSION << "\n";
    return kExitOk;
  }

  std::error_code ec;
  const std::string cwd = std::filesystem::current_path(ec).string();
  const std::string config = cl->config.empty() ? default_config : cl->config;
  Result<LoadedSettings> loaded =
      ReadSettings(config, !cl->config.empty(), SettingsEnvironment(), program_dir, cwd);
  if (!loaded.ok()) {
    std::cerr << "vantrel: " << loaded.status().message() << "\n";
    return kExitUsage;
  }
  for (const std::string& w : loaded->warnings) std::cerr << "vantrel: warning: " << w << "\n";
  const shell::Settings& settings = loaded->settings;

  workstation::WorkDirEnv ws_env;
  ws_env.work_dir_setting = settings.WorkDir;
  ws_env.xdg_runtime_dir = EnvValue("XDG_RUNTIME_DIR");
  ws_env.xdg_cache_home = EnvValue("XDG_CACHE_HOME");
  ws_env.home = EnvValue("HOME");
  ws_env.uid = workstation::CurrentUid();

  std::string lock_path;
  auto lock = LockInstance(ws_env, lock_path);
  if (!lock.ok()) {
    std::cerr << "vantrel: cannot check for another running instance: " << lock.status().message() << "\n";
    return kExitCannotStart;
  }
  if (*lock == nullptr) {
    std::cerr << "vantrel: Vantrel is already running for this user (lock " << lock_path << ")\n";
    return kExitRunning;
  }

  workstation::SystemClock clock;
  DispatchDbOptions db_options;
  db_options.path = settings.DispatchDir + "/Korvex.mdb";
  db_options.password = settings.DatabasePassword;
  db_options.general_date_pattern = settings.GeneralDateFormat;
  std::unique_ptr<DispatchDb> db = MakeJetDispatchDb(db_options);
  SiteSections sections;
  GoogleEarth::EarthWriters maps(GoogleEarth::MapPlace{
      *db, clock, settings.DispatchDir, settings.MapServiceAddress, settings.GeneralDateFormat, {}});
  workstation::PosixWorkstation machine(ws_env);

#ifdef VANTREL_HAVE_QT
  if (!cl->headless && !cl->once &&
      QtCanShowWindow(EnvValue("QT_QPA_PLATFORM"), EnvValue("DISPLAY"),
                      EnvValue("WAYLAND_DISPLAY"))) {
    // The Qt event pump only exists inside the front end, so the upload layer and the form
    // are made there.
    std::unique_ptr<FtpFactory> qt_uploads;
    std::unique_ptr<shell::frmVantrelP> qt_form;
    console::ConsoleView echo(std::cout, clock);
    std::unique_ptr<EchoView> qt_echo_view;
    return RunQtFrontEnd(
        argc, argv,
        [&](View& qt_view, EventPump& qt_pump) -> FormEvents& {
          qt_uploads = MakeUploadLayer(settings, &qt_pump);
          qt_echo_view = std::make_unique<EchoView>(qt_view, echo);
          qt_form = std::make_unique<shell::frmVantrelP>(shell::FormParts{
              clock, qt_pump, *qt_echo_view, *db, *qt_uploads, sections, maps, machine, settings});
          if (Status s = qt_form->Form_Load(); !s.ok()) {
            std::cerr << "vantrel: " << s.message() << "\n";
            qt_view.Quit(kExitCannotStart);
          }
          return *qt_form;
        },
        [] { return console::WaitForStopSignal(std::chrono::milliseconds(0)); });
  }
#endif

  console::ConsoleView view(std::cout, clock);
  console::ConsoleEventPump pump;
  std::unique_ptr<FtpFactory> uploads = MakeUploadLayer(settings, &pump);

  shell::frmVantrelP form(
      shell::FormParts{clock, pump, view, *db, *uploads, sections, maps, machine, settings});
  pump.Attach(&form);
  if (Status loaded_form = form.Form_Load(); !loaded_form.ok()) {
    std::cerr << "vantrel: " << loaded_form.message() << "\n";
    return kExitCannotStart;
  }
  if (!cl->once) return console::RunConsoleLoop(view, form);

  form.Timer1_Timer();
  if (form.Exited()) {
    std::cerr << "vantrel: stopped before the cycle was complete\n";
    return kExitCycleFailed;
  }
  const shell::CycleReport& cycle = form.LastCycle();
  std::vector<std::string> problems;
  if (!form.LastSettingsRead().ok()) problems.push_back(form.LastSettingsRead().message());
  for (const std::string& p : cycle.problems)
    if (std::find(problems.begin(), problems.end(), p) == problems.end()) problems.push_back(p);
  if (cycle.ran && cycle.handled == cycle.due && problems.empty()) return kExitOk;
  for (const std::string& p : problems) std::cerr << "vantrel: " << p << "\n";
  if (problems.empty()) std::cerr << "vantrel: the update cycle did not build every page\n";
  return kExitCycleFailed;
}

}  // namespace
}  // namespace vantrel::app

int main(int argc, char** argv) { return vantrel::app::Run(argc, argv); }
