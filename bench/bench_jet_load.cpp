// Prints how long the dispatch database layer takes to load the tables a cycle reads (the
// start of a cycle: the file read, decoded and inserted into the in-memory store), next to
// mdb-export of the same tables, and their ratio. Also the reader's decoding alone, without
// the store. Samples: korvex-sample seed 1 at 25,000, 100,000 and 250,000 incidents,
// resources and strikes growing with them.
//
// usage: bench_jet_load [INCIDENTS...]   (default 25000 100000 250000)

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/number_text.h"
#include "dispatch_schema/dispatch_schema.h"
#include "korvex_sample/sample_database.h"
#include "platform/jet/jet_dispatch_db.h"
#include "platform/jet/jet_file.h"
#include "platform/jet/jet_header.h"

namespace {

using Clock = std::chrono::steady_clock;

// The tables of the sample database, every one of which a cycle reads.
const auto& kTables = dispatch_schema::kTableNames;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

std::string Fixed(double v) { return vantrel::NumberText(v, 3); }

struct Size {
  std::int32_t incidents, resources, strikes;
};

Size SizeFor(std::int32_t incidents) {
  // 300 resources and 10,000 strikes per 25,000 incidents.
  return {incidents, static_cast<std::int32_t>(incidents * 300LL / 25000),
          static_cast<std::int32_t>(incidents * 10000LL / 25000)};
}

int Bench(const Size& size, const std::filesystem::path& path) {
  korvex_sample::SampleOptions options;
  options.seed = 1;
  options.incidents = size.incidents;
  options.resources = size.resources;
  options.strikes = size.strikes;
  options.out = path;
  if (auto written = jet_writer::WriteDatabase(korvex_sample::BuildSampleDatabase(options), path); !written.ok()) {
    std::fprintf(stderr, "bench_jet_load: %s\n", written.message().c_str());
    return 1;
  }
  std::printf("\nsample: %s incidents, %s resources, %s strikes, %s bytes\n",
              vantrel::IntText(size.incidents).c_str(), vantrel::IntText(size.resources).c_str(),
              vantrel::IntText(size.strikes).c_str(),
              vantrel::IntText(static_cast<std::int64_t>(std::filesystem::file_size(path))).c_str());

  constexpr int kRuns = 3;
  double best_load = 1e9, best_decode = 1e9, best_export = 1e9;
  std::int64_t rows = 0;
  for (int run = 0; run < kRuns; ++run) {
    // The layer as a cycle uses it: the file read and every table loaded at the cycle's
    // start. Nothing writes the file, so its wait for the file to hold still is left out.
    vantrel::DispatchDbOptions db_options{path.string(), "", ""};
    db_options.settle = std::chrono::milliseconds(0);
    auto db = vantrel::MakeJetDispatchDb(db_options);
    const std::vector<std::string> tables(std::begin(kTables), std::end(kTables));
    auto start = Clock::now();
    if (auto status = db->BeginCycle(tables); !status.ok()) {
      std::fprintf(stderr, "bench_jet_load: %s\n", status.message().c_str());
      return 1;
    }
    best_load = std::min(best_load, Seconds(start));
    if (auto status = db->Open(); !status.ok()) {
      std::fprintf(stderr, "bench_jet_load: %s\n", status.message().c_str());
      return 1;
    }
    rows = 0;
    for (const std::string& table : tables) {
      auto result = db->Query("SELECT Count(*) AS Ct FROM " + table);
      if (!result.ok()) {
        std::fprintf(stderr, "bench_jet_load: %s\n", result.status().message().c_str());
        return 1;
      }
      rows += std::atoll(result.value()->Text("Ct").value().c_str());
    }
    db->EndCycle();
    db->Close();

    // The reader alone: the file read and every row decoded, nothing stored.
    start = Clock::now();
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    auto header = vantrel::jet::ParseJetHeader(bytes, path.string());
    auto file = vantrel::jet::JetFile::Open(path.string(), bytes, nullptr, header.value());
    if (!file.ok()) {
      std::fprintf(stderr, "bench_jet_load: %s\n", file.status().message().c_str());
      return 1;
    }
    for (const std::string_view name : kTables) {
      const std::string table(name);
      const vantrel::Status read = file.value()->ReadRows(
          table, [](const std::vector<vantrel::DbValue>&) { return vantrel::Status::Ok(); });
      if (!read.ok()) {
        std::fprintf(stderr, "bench_jet_load: %s\n", read.message().c_str());
        return 1;
      }
    }
    best_decode = std::min(best_decode, Seconds(start));

    start = Clock::now();
    for (const std::string_view name : kTables) {
      const std::string table(name);
      const std::string command = "mdb-export '" + path.string() + "' " + table + " > /dev/null";
      if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "bench_jet_load: mdb-export failed\n");
        return 1;
      }
    }
    best_export = std::min(best_export, Seconds(start));
  }
  std::printf("rows in the %zu tables: %s (best of %d runs)\n", std::size(kTables),
              vantrel::IntText(rows).c_str(), kRuns);
  std::printf("  %-44s %8s s\n", "load (open, decode, insert into the store):", Fixed(best_load).c_str());
  std::printf("  %-44s %8s s\n", "  of which reading and decoding alone:", Fixed(best_decode).c_str());
  std::printf("  %-44s %8s s\n", "mdb-export of the same tables:", Fixed(best_export).c_str());
  std::printf("  %-44s %8s\n", "ratio load / mdb-export:", Fixed(best_load / best_export).c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::int32_t> sizes;
  for (int i = 1; i < argc; ++i) {
    char* end = nullptr;
    const long n = std::strtol(argv[i], &end, 10);
    if (end == argv[i] || *end != '\0' || n < 0 || n > 10'000'000) {
      std::fprintf(stderr, "usage: bench_jet_load [INCIDENTS...]   (default 25000 100000 250000)\n");
      return 2;
    }
    sizes.push_back(static_cast<std::int32_t>(n));
  }
  if (sizes.empty()) sizes = {25000, 100000, 250000};
  const auto dir = std::filesystem::temp_directory_path() / "vantrel-bench-jet";
  std::filesystem::create_directories(dir);
  int status = 0;
  for (const std::int32_t incidents : sizes) {
    status = Bench(SizeFor(incidents), dir / "Korvex.mdb");
    if (status != 0) break;
  }
  std::filesystem::remove_all(dir);
  return status;
}
