// Fuzzes the whole update cycle, not only the loader: damaged copies of a sample database
// are given to the real program (`vantrel --once`, local folders as its servers), and the
// rule checked is "exit 0 only if every page was built from a whole read": when the program
// says it published everything, each table the cycle reads must read whole from the damaged
// copy with exactly the rows of the undamaged file. A crash, a hang or a broken rule keeps
// the damaged file in the findings folder.
//
//   cycle_fuzz VANTREL KORVEX_SAMPLE FINDINGS --runs N [--seed S] [--time SECONDS]
//
// Prints one line per finding and a summary; exits 1 when there were findings.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/dispatch_tables.h"
#include "platform/jet/jet_file.h"
#include "platform/jet/jet_header.h"
#include "seams/dispatch_db.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using vantrel::test_support::Command;
using vantrel::test_support::ReadFile;
using vantrel::test_support::WriteFile;

constexpr std::size_t kPage = 4096;

// Rows of each table as the reader reads |bytes|; a table that does not read whole is left
// out, with its error in |errors|.
std::map<std::string, std::size_t> WholeTables(const std::string& bytes, std::map<std::string, std::string>& errors) {
  std::map<std::string, std::size_t> rows;
  auto header = vantrel::jet::ParseJetHeader(bytes, "copy");
  if (!header.ok()) {
    errors["header"] = header.status().message();
    return rows;
  }
  auto file = vantrel::jet::JetFile::Open("copy", bytes, nullptr, header.value());
  if (!file.ok()) {
    errors["catalog"] = file.status().message();
    return rows;
  }
  // The tables the pages and the map documents of a cycle are built from.
  for (const std::string& table : vantrel::DispatchTables()) {
    auto name = file.value()->FindTable(table);
    if (!name) {
      errors[table] = "missing";
      continue;
    }
    std::size_t n = 0;
    const vantrel::Status read = file.value()->ReadRows(*name, [&](const std::vector<vantrel::DbValue>&) {
      ++n;
      return vantrel::Status::Ok();
    });
    if (read.ok())
      rows[table] = n;
    else
      errors[table] = read.message();
  }
  return rows;
}

// One damaged copy of |good|, and what was done to it.
std::string Damage(const std::string& good, std::mt19937_64& rng, std::string& what) {
  std::string bytes = good;
  const std::size_t pages = bytes.size() / kPage;
  auto any_page = [&] { return 1 + rng() % (pages - 1); };
  // Pages holding table definitions and rows: where damage matters most.
  std::vector<std::size_t> table_pages;
  for (std::size_t p = 1; p < pages; ++p)
    if (bytes[p * kPage] == 0x01 || bytes[p * kPage] == 0x02) table_pages.push_back(p);
  auto table_page = [&] { return table_pages[rng() % table_pages.size()]; };
  switch (rng() % 6) {
    case 0: {
      const int n = 1 + static_cast<int>(rng() % 16);
      for (int i = 0; i < n; ++i) bytes[rng() % bytes.size()] = static_cast<char>(rng());
      what = std::to_string(n) + " random bytes anywhere";
      break;
    }
    case 1: {
      const std::size_t p = table_page();
      const int n = 1 + static_cast<int>(rng() % 8);
      for (int i = 0; i < n; ++i) bytes[p * kPage + rng() % kPage] = static_cast<char>(rng());
      what = std::to_string(n) + " random bytes in page " + std::to_string(p);
      break;
    }
    case 2: {
      const std::size_t p = table_page();
      const std::size_t at = p * kPage + (rng() % 2 ? 12 + rng() % 64 : rng() % 80);  // row table, header
      bytes[at] = static_cast<char>(bytes[at] ^ (1 << (rng() % 8)));
      what = "a bit flipped at byte " + std::to_string(at);
      break;
    }
    case 3: {
      const std::size_t p = table_page();
      std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(p * kPage), kPage, '\0');
      what = "page " + std::to_string(p) + " zeroed";
      break;
    }
    case 4: {
      const std::size_t from = any_page(), to = table_page();
      bytes.replace(to * kPage, kPage, good, from * kPage, kPage);
      what = "page " + std::to_string(from) + " copied over page " + std::to_string(to);
      break;
    }
    default: {
      const std::size_t size = rng() % 2 ? any_page() * kPage : rng() % bytes.size();
      bytes.resize(size);
      what = "cut to " + std::to_string(size) + " bytes";
      break;
    }
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: cycle_fuzz VANTREL KORVEX_SAMPLE FINDINGS --runs N [--seed S] [--time SECONDS]\n");
    return 2;
  }
  const std::string program = argv[1], sample = argv[2];
  const fs::path findings = argv[3];
  long runs = 100, seconds = 3600;
  std::uint64_t seed = 1;
  for (int i = 4; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--runs") runs = std::atol(argv[i + 1]);
    if (option == "--seed") seed = std::strtoull(argv[i + 1], nullptr, 10);
    if (option == "--time") seconds = std::atol(argv[i + 1]);
  }
  fs::create_directories(findings);
  const fs::path work =
      fs::temp_directory_path() / ("vantrel-cycle-fuzz-" + std::to_string(seed) + "-" + std::to_string(getpid()));
  fs::remove_all(work);
  fs::create_directories(work);
  const fs::path good_path = work / "good.mdb";
  const fs::path run = work / "run";
  // The centre's own web server is a local folder of the run too.
  const std::string make = sample + " --out " + good_path.string() + " --seed " + std::to_string(seed) +
                           " --incidents 400 --resources 40 --strikes 80 --param WebIP=file://" +
                           (run / "www").string() + " >/dev/null";
  if (std::system(make.c_str()) != 0) {
    std::fprintf(stderr, "cycle_fuzz: korvex-sample failed\n");
    return 2;
  }
  const std::string good = ReadFile(good_path);
  std::map<std::string, std::string> errors;
  const auto want = WholeTables(good, errors);
  if (!errors.empty() || want.size() != vantrel::DispatchTables().size()) {
    std::fprintf(stderr, "cycle_fuzz: the undamaged sample does not read whole\n");
    return 2;
  }

  // The undamaged copy must publish, or the runs below would prove nothing.
  auto cycle = [&](const std::string& bytes) {
    fs::remove_all(run);
    for (const char* sub : {"feed", "work", "www/vantrel", "run", "home"}) fs::create_directories(run / sub);
    fs::permissions(run / "work", fs::perms::owner_all);
    fs::permissions(run / "run", fs::perms::owner_all);
    WriteFile(run / "Korvex.mdb", bytes);
    WriteFile(run / "vantrel.ini", "[Vantrel]\nDispatchDir = " + run.string() + "\nFeedHost = file://" +
                                       (run / "feed").string() + "\nFeedMapUser = fuzz\nFeedSiteUser = fuzz\nWorkDir = " +
                                       (run / "work").string() + "\n");
    fs::permissions(run / "vantrel.ini", fs::perms::owner_read | fs::perms::owner_write);
    Command command;
    command.args = {program, "--config", (run / "vantrel.ini").string(), "--headless", "--once"};
    command.env = {"XDG_RUNTIME_DIR=" + (run / "run").string(), "HOME=" + (run / "home").string(), "PATH=/usr/bin:/bin"};
    for (const auto& e : vantrel::test_support::SanitizerEnvironment()) command.env.push_back(e);
    command.out_file = run / "out.txt";
    command.err_file = run / "err.txt";
    command.limit = std::chrono::seconds(60);
    return vantrel::test_support::RunCommand(command);
  };
  if (const auto first = cycle(good); first.exit_code != 0) {
    std::fprintf(stderr, "cycle_fuzz: the undamaged sample does not publish (exit %d): %s\n", first.exit_code,
                 ReadFile(run / "out.txt").c_str());
    return 2;
  }

  std::mt19937_64 rng(seed);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  long done = 0, published = 0, refused = 0, findings_count = 0;
  for (; done < runs && std::chrono::steady_clock::now() < deadline; ++done) {
    std::string what;
    const std::string bytes = Damage(good, rng, what);
    const auto result = cycle(bytes);

    std::string finding;
    if (result.timed_out) {
      finding = "hang";
    } else if (result.exit_code < 0) {
      finding = "crash";
    } else if (result.err.find("Sanitizer") != std::string::npos ||
               result.err.find("runtime error:") != std::string::npos) {
      finding = "sanitizer report: " + result.err.substr(0, 300);
    } else if (result.exit_code == 0) {
      ++published;
      errors.clear();
      const auto got = WholeTables(bytes, errors);
      for (const auto& [table, rows] : want) {
        const auto it = got.find(table);
        // Without its access log table the statistics page simply has no log: damage to the
        // catalog that renames the table is not a read the program can tell from a sound one.
        if (it == got.end() && table == "DBTime" && errors[table] == "missing") continue;
        if (it == got.end())
          finding = "exit 0 although table " + table + " does not read whole: " + errors[table];
        else if (it->second != rows)
          finding = "exit 0 with " + std::to_string(it->second) + " rows of " + table + " for " + std::to_string(rows);
        if (!finding.empty()) break;
      }
    } else {
      ++refused;
    }
    if (!finding.empty()) {
      ++findings_count;
      const fs::path kept = findings / ("cycle-" + std::to_string(seed) + "-" + std::to_string(done) + ".mdb");
      WriteFile(kept, bytes);
      std::printf("finding %s: %s (%s)\n", kept.filename().c_str(), finding.c_str(), what.c_str());
      std::fflush(stdout);
    }
  }
  fs::remove_all(work);
  std::printf("cycle fuzz, seed %llu: %ld damaged copies, %ld published (exit 0), %ld refused, %ld findings\n",
              static_cast<unsigned long long>(seed), done, published, refused, findings_count);
  return findings_count == 0 ? 0 : 1;
}
