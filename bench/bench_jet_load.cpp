// Prints how long the dispatch database layer takes to load the Incident table of a large
// sample (open + the first statement that names the table), next to mdb-export of the same
// table, and their ratio.
//
// usage: bench_jet_load [INCIDENTS]   (default 100000)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/number_text.h"
#include "korvex_sample/sample_database.h"
#include "platform/jet/jet_dispatch_db.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
  const std::int32_t incidents = argc > 1 ? std::atoi(argv[1]) : 100000;
  const auto dir = std::filesystem::temp_directory_path() / "vantrel-bench-jet";
  std::filesystem::create_directories(dir);
  const auto path = dir / "Korvex.mdb";

  korvex_sample::SampleOptions options;
  options.incidents = incidents;
  options.out = path;
  auto start = Clock::now();
  const vantrel::Status written = jet4::WriteDatabase(korvex_sample::BuildSampleDatabase(options), path);
  if (!written.ok()) {
    std::fprintf(stderr, "bench_jet_load: %s\n", written.message().c_str());
    return 1;
  }
  std::printf("sample: %s incidents, %s bytes, written in %s s\n", vantrel::IntText(incidents).c_str(),
              vantrel::IntText(static_cast<std::int64_t>(std::filesystem::file_size(path))).c_str(),
              vantrel::NumberText(Seconds(start), 3).c_str());

  constexpr int kRuns = 5;
  double best_open = 1e9, best_load = 1e9, best_export = 1e9;
  std::string count;
  for (int run = 0; run < kRuns; ++run) {
    auto db = vantrel::MakeJetDispatchDb(vantrel::DispatchDbOptions{path.string(), "", ""});
    start = Clock::now();
    if (auto status = db->Open(); !status.ok()) {
      std::fprintf(stderr, "bench_jet_load: %s\n", status.message().c_str());
      return 1;
    }
    const double open = Seconds(start);
    auto result = db->Query("SELECT Count(*) AS Ct FROM Incident");
    const double load = Seconds(start);
    if (!result.ok()) {
      std::fprintf(stderr, "bench_jet_load: %s\n", result.status().message().c_str());
      return 1;
    }
    count = result.value()->Text("Ct").value();
    db->Close();
    best_open = std::min(best_open, open);
    best_load = std::min(best_load, load);

    const std::string command = "mdb-export '" + path.string() + "' Incident > /dev/null";
    start = Clock::now();
    if (std::system(command.c_str()) != 0) {
      std::fprintf(stderr, "bench_jet_load: mdb-export failed\n");
      return 1;
    }
    best_export = std::min(best_export, Seconds(start));
  }
  std::printf("rows loaded: %s (best of %d runs)\n", count.c_str(), kRuns);
  std::printf("open (file copied into memory, catalog read): %s s\n", vantrel::NumberText(best_open, 3).c_str());
  std::printf("open + load of Incident: %s s\n", vantrel::NumberText(best_load, 3).c_str());
  std::printf("mdb-export Incident:     %s s\n", vantrel::NumberText(best_export, 3).c_str());
  std::printf("ratio load / export:     %s\n", vantrel::NumberText(best_load / best_export, 3).c_str());
  std::filesystem::remove_all(dir);
  return 0;
}
