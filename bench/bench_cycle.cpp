// Prints what an update cycle costs on three sample databases, side by side with mdb-export
// of the tables the cycle reads: the first cycle (start-up's settings read and the first
// tick, every slot and both map documents built and published to file:// folders), a second
// cycle on the unchanged file, the floor (the files those cycles write, written again with
// no building; a published file linked to a page is not written twice), an idle tick (with
// and without its settings read), and the peak memory of the process. Each size runs in a
// process of its own, so its peak memory is its own.
//
// usage: bench_cycle [--dir DIR] [--sizes N,N,...] [--runs R] [--detail]
//   DIR       where the databases and the published folders go (default: a folder under the
//             temporary folder, removed afterwards); pages are written there three times
//   N         incidents of each database (resources 1.2 %, strikes 40 % of that); default
//             25000,100000,250000
//   R         runs of the cycles per size; each figure is the best of them (default 3)
//   --detail  also prints, per run, the time of each status text and every statement with
//             its runs, preparations and full-scan steps

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/upload_layer.h"
#include "common/dispatch_tables.h"
#include "common/number_text.h"
#include "korvex_sample/sample_database.h"
#include "mapfeed/earth_writers.h"
#include "platform/files/real_file_system.h"
#include "platform/jet/jet_dispatch_db.h"
#include "platform/workstation/workstation.h"
#include "seams/clock.h"
#include "shell/main_form.h"
#include "site/section_dispatcher.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using vantrel::IntText;
using vantrel::NumberText;
using Steady = std::chrono::steady_clock;

double Since(Steady::time_point start) { return std::chrono::duration<double>(Steady::now() - start).count(); }

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

std::string Fixed(double v, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

// The window of the program, reduced to what the benchmark needs: nothing is shown, the
// moments of the status texts are kept.
// Peak resident memory of this process so far, in MiB (VmHWM).
double PeakMib() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  double kib = 0;
  while (std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "VmHWM: %lf", &kib) == 1) break;
  std::fclose(f);
  return kib / 1024;
}

class QuietView : public vantrel::View {
 public:
  void SetStatus(const std::string& text) override {
    statuses.emplace_back(Steady::now(), text);
    peaks.push_back(PeakMib());
  }
  void SetLocalCaption(const std::string&) override {}
  void SetCaption(const std::string&) override {}
  void SetIcon(vantrel::TrayIconKind) override {}
  void SetTrayTip(const std::string&) override {}
  void AddTrayIcon() override {}
  void RemoveTrayIcon() override {}
  bool IsMinimized() const override { return true; }
  void ShowWindow() override {}
  void HideWindow() override {}
  void ShowStopPending() override {}
  void SetTimerInterval(int) override {}
  void SetTimerEnabled(bool) override {}
  void Quit(int) override {}
  std::vector<std::pair<Steady::time_point, std::string>> statuses;
  std::vector<double> peaks;  // at each status text
};

class NoPump : public vantrel::EventPump {
 public:
  void DoEvents() override {}
};

// What writing the files of a cycle costs with no building at all: every file the cycle
// left in the working folder, the program folder (the map documents) and the published
// folders is written again, with the same bytes, through the program's own whole-file
// writes into a scratch folder beside them; the best of three. A published file that is a
// link to one of the others (an upload into a folder on the same disk) was not written
// again and is left out. A cycle that rewrites every page cannot cost less than this.
double PublishingFloor(const fs::path& dir, vantrel::FileSystem& files) {
  std::vector<std::pair<std::string, std::string>> written;  // scratch name, bytes
  std::set<std::pair<std::uint64_t, std::uint64_t>> seen;    // volume and file of each
  for (const fs::path& folder : {dir, dir / "work", dir / "www" / "vantrel", dir / "feed"}) {
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (!entry.is_regular_file() || entry.path().extension() == ".mdb") continue;
      const auto identity = files.Identity(entry.path());
      if (identity && !seen.emplace(identity->volume, identity->file).second) continue;
      vantrel::Result<std::string> bytes = files.ReadFile(entry.path());
      if (!bytes.ok()) continue;
      written.emplace_back(IntText(static_cast<std::int64_t>(written.size())) + entry.path().extension().string(),
                           std::move(*bytes));
    }
  }
  const fs::path scratch = dir / "floor";
  fs::create_directories(scratch);
  double best = 1e9;
  for (int run = 0; run < 3; ++run) {
    const auto start = Steady::now();
    for (const auto& [name, bytes] : written) {
      auto file = files.CreateAtomic(scratch / name);
      if (!file.ok() || !(*file)->Write(bytes).ok() || !(*file)->Commit().ok()) return -1;
    }
    best = std::min(best, Since(start));
  }
  fs::remove_all(scratch);
  return best;
}

// One size, in this process: start-up, first cycle, second cycle, idle ticks. Prints one
// line of key=value figures on standard output.
int RunCycles(const fs::path& dir, bool statements) {
  vantrel::shell::Settings settings;
  settings.DispatchDir = dir.string();
  settings.FeedHost = "file://" + (dir / "feed").string();
  settings.FeedMapUser = "bench";
  settings.FeedSiteUser = "bench";
  settings.WorkDir = (dir / "work").string();

  vantrel::workstation::WorkDirEnv env;
  env.work_dir_setting = settings.WorkDir;
  env.uid = vantrel::workstation::CurrentUid();
  vantrel::workstation::PosixWorkstation machine(env);
  vantrel::FixedClock clock(vantrel::DateTime{2026, 12, 31, 12, 0, 0});
  NoPump pump;
  QuietView view;
  vantrel::DispatchDbOptions options;
  options.path = (dir / "Korvex.mdb").string();
  // Nothing writes the file here: the wait for a new copy's file to hold still is idle time
  // and left out (its check, one more read of the file, is not).
  options.settle = std::chrono::milliseconds(0);
  auto db = vantrel::MakeJetDispatchDb(options);
  auto uploads = vantrel::app::MakeUploadLayer(settings, &pump);
  vantrel::files::RealFileSystem files;
  vantrel::site::SiteSectionDispatcher dispatcher;
  GoogleEarth::EarthWriters maps(GoogleEarth::MapPlace{
      *db, clock, settings.DispatchDir, settings.MapServiceAddress, settings.GeneralDateFormat, files});
  vantrel::shell::frmVantrelP form(vantrel::shell::FormParts{clock, pump, pump, view, *db, files, *uploads,
                                                             dispatcher, maps, machine, settings});

  auto cycle_ok = [&](const char* which) {
    const auto& cycle = form.LastCycle();
    if (cycle.ran && cycle.handled == cycle.due && cycle.problems.empty() && form.LastSettingsRead().ok())
      return true;
    std::fprintf(stderr, "bench_cycle: the %s cycle did not publish everything:\n", which);
    if (!form.LastSettingsRead().ok()) std::fprintf(stderr, "  %s\n", form.LastSettingsRead().message().c_str());
    for (const auto& p : cycle.problems) std::fprintf(stderr, "  %s\n", p.c_str());
    return false;
  };

  // First cycle: what `vantrel --once` does after the process has started.
  auto start = Steady::now();
  double cpu = CpuSeconds();
  if (vantrel::Status loaded = form.Form_Load(); !loaded.ok()) {
    std::fprintf(stderr, "bench_cycle: %s\n", loaded.message().c_str());
    return 1;
  }
  form.Timer1_Timer();
  const double first = Since(start);
  const double first_cpu = CpuSeconds() - cpu;
  if (!cycle_ok("first")) return 1;
  // Up to the first slot: the settings, the file read and every table loaded.
  double to_first_slot = 0;
  for (const auto& [when, text] : view.statuses)
    if (text == "Handling 1") {
      to_first_slot = std::chrono::duration<double>(when - start).count();
      break;
    }
  const auto stats_first = vantrel::JetStats(*db);

  // Second cycle on the unchanged file: every slot due again.
  for (std::int32_t slot = 1; slot <= form.Slots.lSlots; ++slot) form.Slots.BringForward(slot, 0);
  start = Steady::now();
  cpu = CpuSeconds();
  form.Timer1_Timer();
  const double second = Since(start);
  const double second_cpu = CpuSeconds() - cpu;
  if (!cycle_ok("second")) return 1;
  const auto stats_second = vantrel::JetStats(*db);

  // Idle ticks: nothing due; every second one reads the site settings.
  constexpr int kIdleTicks = 20;
  cpu = CpuSeconds();
  start = Steady::now();
  for (int i = 0; i < kIdleTicks; ++i) form.Timer1_Timer();
  const double idle = Since(start) / kIdleTicks;
  const double idle_cpu = (CpuSeconds() - cpu) / kIdleTicks;
  const auto stats_idle = vantrel::JetStats(*db);
  if (form.LastCycle().ran && form.LastCycle().handled.empty() && !form.LastCycle().due.empty()) {
    std::fprintf(stderr, "bench_cycle: a slot came due during the idle ticks\n");
    return 1;
  }

  // Memory first: the floor holds every file it writes.
  const double peak = PeakMib();
  const double floor = PublishingFloor(dir, files);

  std::printf("first=%.6f first_cpu=%.6f to_first_slot=%.6f second=%.6f second_cpu=%.6f idle=%.9f "
              "idle_cpu=%.9f copies_first=%lld rows_first=%lld copies_second=%lld rows_second=%lld "
              "copies_idle=%lld rows_idle=%lld peak_mib=%.3f store_mib=%.3f floor=%.6f\n",
              first, first_cpu, to_first_slot, second, second_cpu, idle, idle_cpu,
              static_cast<long long>(stats_first.file_copies), static_cast<long long>(stats_first.rows_loaded),
              static_cast<long long>(stats_second.file_copies - stats_first.file_copies),
              static_cast<long long>(stats_second.rows_loaded - stats_first.rows_loaded),
              static_cast<long long>(stats_idle.file_copies - stats_second.file_copies),
              static_cast<long long>(stats_idle.rows_loaded - stats_second.rows_loaded), peak,
              static_cast<double>(stats_idle.store_bytes) / (1 << 20), floor);
  if (statements) {
    for (std::size_t i = 1; i < view.statuses.size(); ++i)
      std::fprintf(stderr, "%8.3f s  peak %6.1f MiB  %s\n",
                   std::chrono::duration<double>(view.statuses[i].first - view.statuses[i - 1].first).count(),
                   view.peaks[i], view.statuses[i - 1].second.c_str());
    auto list = stats_idle.statements;
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.runs > b.runs; });
    for (const auto& s : list)
      std::fprintf(stderr, "%8lld runs %3lld prepared %10lld scan steps %6lld sorts  %s\n",
                   static_cast<long long>(s.runs), static_cast<long long>(s.prepared),
                   static_cast<long long>(s.full_scan_steps), static_cast<long long>(s.sorts), s.sql.c_str());
  }
  return 0;
}

struct Size {
  std::int32_t incidents;
  std::int32_t resources;
  std::int32_t strikes;
};

struct Figures {
  std::map<std::string, double> cycle;  // from the child's line
  double export_seconds = 0;
  double peak_rss_mib = 0;
  double file_mib = 0;
};

std::map<std::string, double> ParseFigures(const std::string& line) {
  std::map<std::string, double> out;
  std::size_t i = 0;
  while (i < line.size()) {
    const std::size_t eq = line.find('=', i);
    if (eq == std::string::npos) break;
    std::size_t end = line.find(' ', eq);
    if (end == std::string::npos) end = line.size();
    out[line.substr(i, eq - i)] = std::atof(line.substr(eq + 1, end - eq - 1).c_str());
    i = end + 1;
  }
  return out;
}

// Runs this program with |args| and reads its standard output. (Its own figure of its peak
// memory is used: the wait4 figure starts from this process's, which the spawn shares.)
bool RunChild(const std::vector<std::string>& args, std::string& out) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_fds[1]);
  if (rc != 0) {
    close(pipe_fds[0]);
    return false;
  }
  char buffer[4096];
  for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
  close(pipe_fds[0]);
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// mdb-export of every table the cycle reads, one after the other; the best of three runs.
double ExportSeconds(const fs::path& file) {
  double best = 1e9;
  for (int run = 0; run < 3; ++run) {
    const auto start = Steady::now();
    for (const std::string& table : vantrel::DispatchTables()) {
      const std::string command = "mdb-export '" + file.string() + "' " + table + " > /dev/null 2>&1";
      if (std::system(command.c_str()) != 0 && table != "DBTime") {
        std::fprintf(stderr, "bench_cycle: mdb-export of %s failed\n", table.c_str());
        return -1;
      }
    }
    best = std::min(best, Since(start));
  }
  return best;
}

bool Prepare(const fs::path& dir, const Size& size) {
  fs::remove_all(dir);
  for (const char* sub : {"feed", "www/vantrel", "work"}) fs::create_directories(dir / sub);
  fs::permissions(dir / "work", fs::perms::owner_all);
  korvex_sample::SampleOptions options;
  options.incidents = size.incidents;
  options.resources = size.resources;
  options.strikes = size.strikes;
  options.out = dir / "Korvex.mdb";
  options.params.push_back({"WebIP", "file://" + (dir / "www").string()});
  const vantrel::Status written = jet_writer::WriteDatabase(korvex_sample::BuildSampleDatabase(options), options.out);
  if (!written.ok()) {
    std::fprintf(stderr, "bench_cycle: %s\n", written.message().c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() >= 2 && args[0] == "--cycle")
    return RunCycles(args[1], args.size() > 2 && args[2] == "--detail");

  fs::path base;
  bool keep = false;
  bool statements = false;
  int runs = 3;
  std::vector<std::int32_t> incidents = {25000, 100000, 250000};
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--dir" && i + 1 < args.size()) {
      base = args[++i];
      keep = true;
    } else if (args[i] == "--sizes" && i + 1 < args.size()) {
      incidents.clear();
      const std::string list = args[++i];
      for (std::size_t at = 0; at <= list.size();) {
        const std::size_t comma = std::min(list.find(',', at), list.size());
        incidents.push_back(std::atoi(list.substr(at, comma - at).c_str()));
        at = comma + 1;
      }
    } else if (args[i] == "--runs" && i + 1 < args.size()) {
      runs = std::max(1, std::atoi(args[++i].c_str()));
    } else if (args[i] == "--detail") {
      statements = true;
    } else {
      std::fprintf(stderr, "usage: bench_cycle [--dir DIR] [--sizes N,N,...] [--runs R] [--detail]\n");
      return 2;
    }
  }
  if (base.empty()) base = fs::temp_directory_path() / ("vantrel-bench-cycle-" + IntText(getpid()));

  std::vector<std::pair<Size, Figures>> results;
  for (const std::int32_t n : incidents) {
    const Size size{n, static_cast<std::int32_t>(n * 0.012), static_cast<std::int32_t>(n * 0.4)};
    const fs::path dir = base / IntText(n);
    std::fprintf(stderr, "bench_cycle: %d incidents: writing the database...\n", n);
    if (!Prepare(dir, size)) return 1;
    Figures f;
    f.file_mib = static_cast<double>(fs::file_size(dir / "Korvex.mdb")) / (1 << 20);
    std::fprintf(stderr, "bench_cycle: %d incidents: mdb-export...\n", n);
    f.export_seconds = ExportSeconds(dir / "Korvex.mdb");
    if (f.export_seconds < 0) return 1;
    std::fprintf(stderr, "bench_cycle: %d incidents: cycles...\n", n);
    std::vector<std::string> child = {"bench_cycle", "--cycle", dir.string()};
    if (statements) child.push_back("--detail");
    for (int run = 0; run < runs; ++run) {
      std::string out;
      if (!RunChild(child, out)) {
        std::fprintf(stderr, "bench_cycle: the cycles of %d incidents failed\n", n);
        return 1;
      }
      // Times: the best run (the machine may be busy with other work); memory: the largest.
      for (const auto& [key, value] : ParseFigures(out)) {
        auto [it, fresh] = f.cycle.emplace(key, value);
        if (!fresh) it->second = key == "peak_mib" ? std::max(it->second, value) : std::min(it->second, value);
      }
    }
    f.peak_rss_mib = f.cycle.at("peak_mib");
    results.emplace_back(size, f);
  }

  std::printf("Update cycle on korvex-sample databases (seed 1), pages published to file:// folders;\n"
              "times are the best of %d runs, memory the largest\n\n", runs);
  std::printf("%-27s %8s %10s %10s %7s %10s %8s %8s %8s %10s %10s %10s %8s %7s\n", "incidents/resources/strikes",
              "file MiB", "mdb-export", "1st cycle", "ratio", "to slot 1", "2nd", "2nd/1st", "floor", "idle tick",
              "idle rows", "day idle", "peak RSS", "/file");
  for (const auto& [size, f] : results) {
    const auto& c = f.cycle;
    const std::string label = IntText(size.incidents) + "/" + IntText(size.resources) + "/" + IntText(size.strikes);
    const double day_idle = c.at("idle_cpu") * 4 * 60 * 24;  // a tick every 15 s
    std::printf("%-27s %8s %9ss %9ss %7s %9ss %7ss %8s %7ss %8sms %10s %9ss %5sMiB %7s\n", label.c_str(),
                Fixed(f.file_mib, 1).c_str(), Fixed(f.export_seconds, 3).c_str(), Fixed(c.at("first"), 3).c_str(),
                Fixed(c.at("first") / f.export_seconds, 2).c_str(), Fixed(c.at("to_first_slot"), 3).c_str(),
                Fixed(c.at("second"), 3).c_str(), Fixed(c.at("second") / c.at("first"), 3).c_str(),
                Fixed(c.at("floor"), 3).c_str(), Fixed(c.at("idle") * 1000, 3).c_str(), IntText(static_cast<std::int64_t>(c.at("rows_idle"))).c_str(),
                Fixed(day_idle, 2).c_str(), Fixed(f.peak_rss_mib, 0).c_str(),
                Fixed(f.peak_rss_mib / f.file_mib, 2).c_str());
  }
  std::printf("\n");
  for (const auto& [size, f] : results) {
    const auto& c = f.cycle;
    std::printf("%d incidents: first cycle %ss CPU, second %ss CPU; file read %s time(s) and %s rows loaded "
                "in the first cycle, %s and %s in the second, %s and %s in the idle ticks\n",
                size.incidents, Fixed(c.at("first_cpu"), 3).c_str(), Fixed(c.at("second_cpu"), 3).c_str(),
                IntText(static_cast<std::int64_t>(c.at("copies_first"))).c_str(),
                IntText(static_cast<std::int64_t>(c.at("rows_first"))).c_str(),
                IntText(static_cast<std::int64_t>(c.at("copies_second"))).c_str(),
                IntText(static_cast<std::int64_t>(c.at("rows_second"))).c_str(),
                IntText(static_cast<std::int64_t>(c.at("copies_idle"))).c_str(),
                IntText(static_cast<std::int64_t>(c.at("rows_idle"))).c_str());
  }
  if (results.size() > 1) {
    const auto& last = results.back();
    const double last_ratio = last.second.cycle.at("first") / last.second.export_seconds;
    std::printf("\nfirst-cycle ratio against the largest size's (linear cost: close to 1):");
    for (const auto& [size, f] : results)
      std::printf(" %d: %s", size.incidents, Fixed(f.cycle.at("first") / f.export_seconds / last_ratio, 2).c_str());
    std::printf("\n");
  }
  if (!keep) fs::remove_all(base);
  return 0;
}
