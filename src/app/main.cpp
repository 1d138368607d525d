// vantrel: the unattended publisher. Reads its settings, makes sure it runs only once per
// user, wires the real parts into the main form and runs it with the window and tray icon,
// or on the console front end with --headless, --once or without a display.
//
// SIGINT, SIGTERM and SIGHUP are blocked from the program's first instruction
// (early_signals-posix.cpp) and taken by the front end: stop, and re-read the settings.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

#include "app/command_line.h"
#include "app/config_lookup.h"
#include "app/echo_view.h"
#include "app/once_result.h"
#include "app/reloadable_parts.h"
#include "app/settings_file.h"
#include "app/start_line.h"
#include "app/upload_layer.h"
#include "common/paced_event_pump.h"
#include "mapfeed/earth_writers.h"
#include "platform/console/console_log.h"
#include "platform/console/console_view.h"
#include "platform/console/steady_clock.h"
#include "platform/files/real_file_system.h"
#include "platform/jet/jet_dispatch_db.h"
#include "platform/workstation/instance_lock.h"
#include "platform/workstation/system_clock.h"
#include "platform/workstation/workstation.h"
#include "shell/main_form.h"
#include "site/section_dispatcher.h"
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

std::string ProgramPath(const char* argv0) {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) return exe.string();
  return std::filesystem::absolute(argv0, ec).string();
}

// One instance per user, also where the starts' environments differ (a start from cron has
// no XDG_RUNTIME_DIR, a desktop's has): the lock is taken in every private folder of the
// user that can be had (systemd's runtime folder for the service, the runtime folder, the
// cache folder), and a start that finds any of them held is a second instance.
struct InstanceLocks {
  std::vector<std::unique_ptr<workstation::InstanceLock>> held;
  bool other_running = false;
  std::string path;  // the lock another instance holds, else the first one taken
};

Result<InstanceLocks> LockInstance(const workstation::WorkDirEnv& env) {
  std::vector<std::string> folders;
  auto add = [&folders](std::string folder) {
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(std::move(folder));
  };
  if (!env.runtime_directory.empty()) add(env.runtime_directory);
  workstation::WorkDirEnv bases = env;
  bases.work_dir_setting.clear();
  bases.state_directory.clear();
  for (const auto& candidate : workstation::WorkDirCandidates(bases)) {
    if (!candidate.write_test) continue;
    add(std::filesystem::u8path(candidate.path).parent_path().string() +
        (candidate.path.ends_with("/work") ? "" : "/vantrel"));
  }
  InstanceLocks locks;
  std::string tried;
  for (const std::string& folder : folders) {
    Status ready = workstation::PreparePrivateFolder(folder, env.uid);
    if (!ready.ok()) {
      tried += " " + ready.message() + ";";
      continue;
    }
    const std::string path = folder + "/vantrel.lock";
    auto lock = workstation::InstanceLock::Acquire(path);
    if (!lock.ok()) {
      tried += " " + lock.status().message() + ";";
      continue;
    }
    if (*lock == nullptr) {
      locks.other_running = true;
      locks.path = path;
      locks.held.clear();
      return locks;
    }
    if (locks.held.empty()) locks.path = path;
    locks.held.push_back(std::move(lock.value()));
  }
  if (locks.held.empty()) return Error(ErrorCode::kPermission, "no private folder for the lock file:" + tried);
  return locks;
}

DispatchDbOptions DbOptions(const shell::Settings& settings) {
  DispatchDbOptions options;
  options.path = settings.DispatchDir + "/Korvex.mdb";
  options.password = settings.DatabasePassword;
  options.general_date_pattern = settings.GeneralDateFormat;
  options.settle = std::chrono::milliseconds(settings.SettleTime);
  return options;
}

// Everything the run needs that comes from the settings file, and how it is read again.
struct SettingsSource {
  ConfigPlace place;
  Environment env;
  std::string default_dispatch_dir;  // empty when installed
  std::string cwd;
  std::string system_file;  // where an installed program looks for its settings last

  Result<LoadedSettings> Read() const {
    Result<LoadedSettings> loaded = ReadSettings(place.path, place.must_exist, env, default_dispatch_dir, cwd);
    if (loaded.ok() && loaded->settings.DispatchDir.empty())
      return Error(ErrorCode::kInvalidInput,
                   "DispatchDir is not set: name the dispatch product's folder (the one holding "
                   "Korvex.mdb) as DispatchDir in the [Vantrel] section of " +
                       (place.path.empty() ? system_file : place.path) +
                       ", or in VANTREL_DISPATCHDIR");
    if (loaded.ok()) VANTREL_RETURN_IF_ERROR(CheckFeedAddress(loaded->settings, place.path, env));
    return loaded;
  }
};

int Run(int argc, char** argv) {
  console::BlockStopSignals();  // already blocked in the program; kept for a build without it
  workstation::SystemClock clock;
  console::ConsoleLog log(std::cout, std::cerr, clock,
                          console::FindJournalStreams(EnvValue("JOURNAL_STREAM"), STDOUT_FILENO, STDERR_FILENO));

  Result<CommandLine> cl = ParseCommandLine(argc, argv);
  if (!cl.ok()) {
    log.Say(Severity::kError, cl.status().message());
    return kExitUsage;
  }
  if (cl->help) {
    std::cout << HelpText();
    return kExitOk;
  }
  if (cl->version) {
    std::cout << "vantrel " << VANTREL_VERSION << "\n";
    return kExitOk;
  }

  const std::string program_dir = workstation::AppDir(ProgramPath(argv[0]));
  std::error_code ec;
  SettingsSource source;
  source.cwd = std::filesystem::current_path(ec).string();
  source.env = ProgramEnvironment(environ);
  source.default_dispatch_dir = RunsInstalled(program_dir) ? "" : program_dir;
  source.system_file = SystemConfigDir(program_dir) + "/vantrel/vantrel.ini";
  source.place = FindSettingsFile(
      ConfigLookup{cl->config, EnvValue("VANTREL_CONFIG"), EnvValue("XDG_CONFIG_HOME"), EnvValue("HOME"),
                   program_dir},
      [](const std::string& path) {
        std::error_code exists_ec;
        return std::filesystem::exists(std::filesystem::u8path(path), exists_ec);
      });
  Result<LoadedSettings> loaded = source.Read();
  if (!loaded.ok()) {
    log.Say(Severity::kError, loaded.status().message());
    return kExitUsage;
  }
  for (const std::string& w : loaded->warnings) log.Write(Severity::kWarning, w);
  shell::Settings settings = loaded->settings;
  const std::string settings_file = loaded->file_found ? source.place.path : "";

  workstation::WorkDirEnv ws_env;
  ws_env.work_dir_setting = settings.WorkDir;
  ws_env.state_directory = workstation::FirstListedFolder(EnvValue("STATE_DIRECTORY"));
  ws_env.runtime_directory = workstation::FirstListedFolder(EnvValue("RUNTIME_DIRECTORY"));
  ws_env.xdg_runtime_dir = EnvValue("XDG_RUNTIME_DIR");
  ws_env.xdg_cache_home = EnvValue("XDG_CACHE_HOME");
  ws_env.home = EnvValue("HOME");
  ws_env.uid = workstation::CurrentUid();

#ifdef VANTREL_HAVE_QT
  // Tried before the lock is taken: the trial's process shares the lock's file, and one
  // left hanging on a display that never answers would keep the next start out.
  bool windowed = !cl->headless && !cl->once &&
                  QtCanShowWindow(EnvValue("QT_QPA_PLATFORM"), EnvValue("DISPLAY"), EnvValue("WAYLAND_DISPLAY"));
  if (windowed && !QtDisplayOpens(argv[0])) {
    windowed = false;
    log.Write(Severity::kWarning, "the display (DISPLAY=" + EnvValue("DISPLAY") + ", WAYLAND_DISPLAY=" +
                                      EnvValue("WAYLAND_DISPLAY") +
                                      ") cannot be opened; Vantrel runs on the console");
  }
#endif

  auto lock = LockInstance(ws_env);
  if (!lock.ok()) {
    log.Write(Severity::kError, "cannot check for another running instance: " + lock.status().message());
    log.Write(Severity::kInfo, ExitLine(kExitCannotStart));
    return kExitCannotStart;
  }
  if (lock->other_running) {
    log.Write(Severity::kError, "Vantrel is already running for this user (lock " + lock->path + ")");
    log.Write(Severity::kInfo, ExitLine(kExitRunning));
    return kExitRunning;
  }

  ReloadableDb db(MakeJetDispatchDb(DbOptions(settings)));
  files::RealFileSystem files;
  site::SiteSectionDispatcher dispatcher;
  GoogleEarth::EarthWriters maps(GoogleEarth::MapPlace{
      db, clock, settings.DispatchDir, settings.MapServiceAddress, settings.GeneralDateFormat, files});
  workstation::PosixWorkstation machine(ws_env);
  console::SteadyClock steady;

  // Started and re-read settings are told the same way; the centre's own server is named
  // once the form has read the dispatch database.
  auto tell_start = [&](shell::frmVantrelP& form, const std::string& what) {
    std::string work_dir = form.sWorkDir;
    if (!work_dir.empty() && work_dir.back() == '/') work_dir.pop_back();
    log.Write(Severity::kInfo, what + ": " + SettingsSummary(settings_file, settings, work_dir) + "; " +
                                   SiteTargetsIfRead(form.LastSettingsRead().ok(), form.bWebL, form.sWebIP,
                                                     form.sWebDir, form.sWebName, form.bWebR));
  };
  // SIGHUP, at an idle moment: the settings file again; on any error the settings in use
  // stay as they are.
  auto reload = [&](View& view, ReloadableFtp& uploads, EventPump& pump, shell::frmVantrelP& form) {
    Result<LoadedSettings> again = source.Read();
    // A file that was read at the start and is gone now, or has lost its section, would
    // turn every setting back to its default.
    if (again.ok() && !settings_file.empty() && !again->file_found)
      again = Error(ErrorCode::kNotFound, "the settings file " + settings_file + " is gone");
    if (again.ok() && !settings_file.empty() && loaded->section_found && !again->section_found)
      again = Error(ErrorCode::kInvalidInput, "the settings file " + settings_file + " has no [Vantrel] section");
    if (!again.ok()) {
      view.Report(Severity::kError,
                  "Settings not re-read, the previous ones stay in use: " + again.status().message());
      return;
    }
    for (const std::string& w : again->warnings) view.Report(Severity::kWarning, w);
    if (again->settings.WorkDir != settings.WorkDir)
      view.Report(Severity::kWarning, "a changed WorkDir takes effect when Vantrel is started again");
    settings = again->settings;
    db.Replace(MakeJetDispatchDb(DbOptions(settings)));
    maps.Reconfigure(settings.DispatchDir, settings.MapServiceAddress, settings.GeneralDateFormat);
    uploads.Replace(MakeUploadLayer(settings, &pump));
    tell_start(form, "Settings re-read");
  };

#ifdef VANTREL_HAVE_QT
  if (windowed) {
    // The Qt event pump only exists inside the front end, so the upload layer and the form
    // are made there.
    std::unique_ptr<ReloadableFtp> qt_uploads;
    std::unique_ptr<shell::frmVantrelP> qt_form;
    console::ConsoleView echo(log, steady);
    std::unique_ptr<EchoView> qt_echo_view;
    EventPump* qt_pump_seen = nullptr;
    std::unique_ptr<PacedEventPump> qt_row_pump;
    const int code = RunQtFrontEnd(
        argc, argv,
        [&](View& qt_view, EventPump& qt_pump) -> FormEvents& {
          qt_pump_seen = &qt_pump;
          qt_row_pump = std::make_unique<PacedEventPump>(qt_pump, steady);
          qt_uploads = std::make_unique<ReloadableFtp>(MakeUploadLayer(settings, &qt_pump));
          qt_echo_view = std::make_unique<EchoView>(qt_view, echo);
          qt_form = std::make_unique<shell::frmVantrelP>(shell::FormParts{
              clock, qt_pump, *qt_row_pump, *qt_echo_view, db, files, *qt_uploads, dispatcher, maps, machine, settings});
          if (Status s = qt_form->Form_Load(); !s.ok()) {
            log.Write(Severity::kError, s.message());
            qt_view.Quit(kExitCannotStart);
          } else {
            tell_start(*qt_form, std::string("Vantrel ") + VANTREL_VERSION + " started");
            if (qt_form->bExit) qt_form->Timer1_Timer();  // stopped during start-up
          }
          return *qt_form;
        },
        [&] {
          // The settings are re-read only while no cycle runs: this is also asked inside a
          // busy cycle's event runs.
          const bool idle = qt_form != nullptr && !qt_form->bBusy;
          switch (console::WaitForSignal(std::chrono::nanoseconds(0), idle)) {
            case console::ConsoleSignal::kStop:
              return true;
            case console::ConsoleSignal::kReload:
              reload(*qt_echo_view, *qt_uploads, *qt_pump_seen, *qt_form);
              break;
            case console::ConsoleSignal::kNone:
              break;
          }
          return false;
        });
    log.Write(Severity::kInfo, ExitLine(code));
    return code;
  }
#endif

  console::ConsoleView view(log, steady);
  console::ConsoleEventPump pump(steady);
  ReloadableFtp uploads(MakeUploadLayer(settings, &pump));

  shell::frmVantrelP form(shell::FormParts{clock, pump, pump, view, db, files, uploads, dispatcher, maps, machine, settings});
  pump.Attach(&form);
  if (Status loaded_form = form.Form_Load(); !loaded_form.ok()) {
    log.Write(Severity::kError, loaded_form.message());
    log.Write(Severity::kInfo, ExitLine(kExitCannotStart));
    return kExitCannotStart;
  }
  tell_start(form, std::string("Vantrel ") + VANTREL_VERSION + " started");
  if (form.bExit) form.Timer1_Timer();  // a stop during start-up ends the program now
  if (!cl->once && !form.Exited()) {
    const int code = console::RunConsoleLoop(
        view, form,
        console::ConsoleLoopParts{steady,
                                  [](std::chrono::nanoseconds t) { return console::WaitForSignal(t, true); },
                                  [&] { reload(view, uploads, pump, form); }});
    log.Write(Severity::kInfo, ExitLine(code));
    return code;
  }

  const OnceResult end = EndOfRun(form, cl->once, [&] { return view.ExitCode(); });
  if (!end.message.empty()) log.Write(Severity::kError, end.message);
  log.Write(Severity::kInfo, ExitLine(end.exit_code));
  return end.exit_code;
}

}  // namespace
}  // namespace vantrel::app

int main(int argc, char** argv) { return vantrel::app::Run(argc, argv); }
