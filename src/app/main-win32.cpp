// vantrel.exe and vantrelw.exe: the unattended publisher on Windows. Both are this program;
// vantrel.exe is a console program (its log on the console, Ctrl+C as the stop button, for
// --headless runs and scheduled tasks), vantrelw.exe a windows program that opens no console
// (the Start menu entry and the start with the session). Each shows the window and the tray
// icon unless --headless or --once is given or the system gives no window.
//
// Reads its settings, makes sure it runs only once per user, wires the real parts into the
// main form and runs it. Every text from the system (command line, environment, paths)
// comes from its UTF-16 form as UTF-8.

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <vector>

#include "app/command_line.h"
#include "app/echo_view.h"
#include "app/once_result.h"
#include "app/reloadable_parts.h"
#include "app/settings_file.h"
#include "app/start_line.h"
#include "app/upload_layer.h"
#include "app/windows_config_lookup.h"
#include "app/windows_help.h"
#include "common/paced_event_pump.h"
#include "mapfeed/earth_writers.h"
#include "platform/console/console_log.h"
#include "platform/console/console_view.h"
#include "platform/console/steady_clock.h"
#include "platform/files/real_file_system.h"
#include "platform/jet/jet_dispatch_db.h"
#include "platform/win32/process_text.h"
#include "platform/winui/win32_front_end.h"
#include "platform/workstation/instance_lock.h"
#include "platform/workstation/system_clock.h"
#include "platform/workstation/windows_workstation.h"
#include "shell/main_form.h"
#include "site/section_dispatcher.h"

namespace vantrel::app {
namespace {

using win32::EnvironmentValue;

// A folder the environment names, else the one the system knows.
std::string FolderOf(const char* variable, workstation::KnownFolder known) {
  std::string folder = EnvironmentValue(variable);
  if (folder.empty()) folder = workstation::KnownFolderPath(known);
  return folder;
}

DispatchDbOptions DbOptions(const shell::Settings& settings) {
  DispatchDbOptions options;
  options.path = settings.DispatchDir + "\\Korvex.mdb";
  options.password = settings.DatabasePassword;
  options.general_date_pattern = settings.GeneralDateFormat;
  options.settle = std::chrono::milliseconds(settings.SettleTime);
  return options;
}

Result<LoadedSettings> ReadProgramSettings(const ConfigPlace& place, const Environment& env,
                                           const std::string& default_dispatch_dir, const std::string& cwd,
                                           const std::string& machine_file) {
  Result<LoadedSettings> loaded = ReadSettings(place.path, place.must_exist, env, default_dispatch_dir, cwd);
  if (loaded.ok() && loaded->settings.DispatchDir.empty())
    return Error(ErrorCode::kInvalidInput,
                 "DispatchDir is not set: name the dispatch product's folder (the one holding Korvex.mdb) as "
                 "DispatchDir in the [Vantrel] section of " +
                     (place.path.empty() ? machine_file : place.path) + ", or in VANTREL_DISPATCHDIR");
  if (loaded.ok()) VANTREL_RETURN_IF_ERROR(CheckFeedAddress(loaded->settings, place.path, env));
  return loaded;
}

// The lock lives in the user's own folder of local application data.
Result<std::unique_ptr<workstation::InstanceLock>> LockInstance(const workstation::WindowsWorkDirEnv& env,
                                                                  std::string& lock_path) {
  const std::string folder = workstation::WindowsLockFolder(env);
  if (folder.empty())
    return Error(ErrorCode::kPermission, "no folder of local application data is known for this user");
  VANTREL_RETURN_IF_ERROR(workstation::PrepareUserFolder(folder));
  lock_path = folder + "\\vantrel.lock";
  return workstation::InstanceLock::Acquire(lock_path);
}

int Run() {
  console::BlockStopSignals();
  // The problem that keeps the program from starting, in the log and, for a window program
  // without a console, in a message box.
  auto start_problem = [](console::ConsoleLog& log, bool command_line, const std::string& text) {
    if (command_line) {
      log.Say(Severity::kError, text);
    } else {
      log.Write(Severity::kError, text);
    }
    winui::ShowStartProblem(text);
  };
  // The console shows the log's UTF-8 as such (and gets its own code page back at the end);
  // a file or a pipe gets the bytes as they are.
  struct ConsoleCodePage {
    UINT before = ::GetConsoleOutputCP();
    ConsoleCodePage() { ::SetConsoleOutputCP(CP_UTF8); }
    ~ConsoleCodePage() {
      if (before != 0) ::SetConsoleOutputCP(before);
    }
  } utf8_console;
  workstation::SystemClock clock;
  console::ConsoleLog log(std::cout, std::cerr, clock, {});

  std::vector<std::string> args = win32::CommandLineArguments();
  if (args.empty()) args.push_back("vantrel");
  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  Result<CommandLine> cl = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
  if (!cl.ok()) {
    start_problem(log, true, cl.status().message());
    return kExitUsage;
  }
  if (cl->help) {
    std::cout << WindowsHelpText();
    return kExitOk;
  }
  if (cl->version) {
    std::cout << "vantrel " << VANTREL_VERSION << "\n";
    return kExitOk;
  }

  std::vector<std::string> entries = win32::EnvironmentEntries();
  std::vector<char*> envp;
  for (std::string& entry : entries) envp.push_back(entry.data());
  envp.push_back(nullptr);
  const Environment env = ProgramEnvironment(envp.data(), true);

  const std::string program_dir = workstation::AppDir(workstation::ProgramFilePath());
  WindowsConfigLookup lookup;
  lookup.option = cl->config;
  lookup.vantrel_config = EnvironmentValue("VANTREL_CONFIG");
  lookup.app_data = FolderOf("APPDATA", workstation::KnownFolder::kRoamingAppData);
  lookup.program_data = FolderOf("ProgramData", workstation::KnownFolder::kProgramData);
  lookup.program_dir = program_dir;
  lookup.program_files = {EnvironmentValue("ProgramFiles"), EnvironmentValue("ProgramW6432"),
                          EnvironmentValue("ProgramFiles(x86)")};
  const ConfigPlace place = FindWindowsSettingsFile(lookup, [](const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::u8path(path), ec);
  });
  std::error_code ec;
  const std::u8string here = std::filesystem::current_path(ec).u8string();
  const std::string cwd(here.begin(), here.end());
  const std::string default_dispatch_dir = RunsInstalledOnWindows(program_dir, lookup.program_files) ? "" : program_dir;
  const std::string machine_file = WindowsMachineSettingsFile(lookup.program_data);

  Result<LoadedSettings> loaded = ReadProgramSettings(place, env, default_dispatch_dir, cwd, machine_file);
  if (!loaded.ok()) {
    start_problem(log, true, loaded.status().message());
    return kExitUsage;
  }
  for (const std::string& w : loaded->warnings) log.Write(Severity::kWarning, w);
  const shell::Settings settings = loaded->settings;
  const std::string settings_file = loaded->file_found ? place.path : "";

  workstation::WindowsWorkDirEnv ws_env;
  ws_env.work_dir_setting = settings.WorkDir;
  ws_env.local_app_data = FolderOf("LOCALAPPDATA", workstation::KnownFolder::kLocalAppData);
  ws_env.temp = EnvironmentValue("TEMP");

  std::string lock_path;
  auto lock = LockInstance(ws_env, lock_path);
  if (!lock.ok()) {
    start_problem(log, false, "cannot check for another running instance: " + lock.status().message());
    log.Write(Severity::kInfo, ExitLine(kExitCannotStart));
    return kExitCannotStart;
  }
  if (*lock == nullptr) {
    start_problem(log, false, "Vantrel is already running for this user (lock " + lock_path + ")");
    log.Write(Severity::kInfo, ExitLine(kExitRunning));
    return kExitRunning;
  }

  ReloadableDb db(MakeJetDispatchDb(DbOptions(settings)));
  files::RealFileSystem files;
  site::SiteSectionDispatcher dispatcher;
  GoogleEarth::EarthWriters maps(GoogleEarth::MapPlace{
      db, clock, settings.DispatchDir, settings.MapServiceAddress, settings.GeneralDateFormat, files});
  workstation::WindowsWorkstation machine(ws_env);
  console::SteadyClock steady;

  auto tell_start = [&](shell::frmVantrelP& form) {
    std::string work_dir = form.sWorkDir;
    if (!work_dir.empty() && work_dir.back() == '/') work_dir.pop_back();
    log.Write(Severity::kInfo, std::string("Vantrel ") + VANTREL_VERSION + " started: " +
                                   SettingsSummary(settings_file, settings, work_dir) + "; " +
                                   SiteTargetsIfRead(form.LastSettingsRead().ok(), form.bWebL, form.sWebIP,
                                                     form.sWebDir, form.sWebName, form.bWebR));
  };

  if (!cl->headless && !cl->once) {
    // The event pump only exists inside the front end, so the upload layer and the form are
    // made there.
    std::unique_ptr<ReloadableFtp> win_uploads;
    std::unique_ptr<shell::frmVantrelP> win_form;
    console::ConsoleView echo(log, steady);
    std::unique_ptr<EchoView> echo_view;
    std::unique_ptr<PacedEventPump> win_row_pump;
    const std::optional<int> code = winui::RunWin32FrontEnd(
        [&](View& window, EventPump& pump) -> FormEvents& {
          win_row_pump = std::make_unique<PacedEventPump>(pump, steady);
          win_uploads = std::make_unique<ReloadableFtp>(MakeUploadLayer(settings, &pump));
          echo_view = std::make_unique<EchoView>(window, echo);
          win_form = std::make_unique<shell::frmVantrelP>(shell::FormParts{
              clock, pump, *win_row_pump, *echo_view, db, files, *win_uploads, dispatcher, maps, machine, settings});
          if (Status s = win_form->Form_Load(); !s.ok()) {
            start_problem(log, false, s.message());
            window.Quit(kExitCannotStart);
          } else {
            tell_start(*win_form);
            if (win_form->bExit) win_form->Timer1_Timer();  // stopped during start-up
          }
          return *win_form;
        },
        [] { return console::WaitForSignal(std::chrono::nanoseconds(0), false) == console::ConsoleSignal::kStop; },
        // The form closes its sessions through the pump and shows through the window: it
        // goes while both are there, then what it used.
        [&] {
          win_form.reset();
          echo_view.reset();
          win_uploads.reset();
          win_row_pump.reset();
        });
    if (code) {
      log.Write(Severity::kInfo, ExitLine(*code));
      return *code;
    }
    // No desktop to show a window on: the console front end instead.
  }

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
  tell_start(form);
  if (form.bExit) form.Timer1_Timer();  // a stop during start-up ends the program now
  if (!cl->once && !form.Exited()) {
    const int code = console::RunConsoleLoop(
        view, form,
        console::ConsoleLoopParts{
            steady, [](std::chrono::nanoseconds t) { return console::WaitForSignal(t, false); }, {}});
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

int main() { return vantrel::app::Run(); }
