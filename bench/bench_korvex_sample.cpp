// Writes a large sample dispatch database to a temporary folder and prints how long the
// rows took to make and the file to write, and how big the file is.
//
//   bench_korvex_sample [INCIDENTS]   (default 100000)

#include <stdlib.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "common/number_text.h"
#include "korvex_sample/sample_database.h"

namespace {

// Times two stages apart: making the rows in memory, then writing them as a database file in a
// fresh folder under the temporary directory. The optional argument is checked before anything is
// created, and the figures are printed only after a successful write. ScratchFolder owns the
// folder from the moment it exists, so the returns after that point delete the database too.
double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Removes the folder on every way out.
struct ScratchFolder {
  std::filesystem::path path;
  // A destructor that throws ends the program, so a failed removal is reported into the error code
  // and dropped.
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
};

}  // namespace

int main(int argc, char** argv) {
  korvex_sample::SampleOptions options;
  options.incidents = 100000;
  options.resources = 2000;
  options.strikes = 5000;
  if (argc > 1) {
    const std::string_view text = argv[1];
    const auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), options.incidents);
    // Parsing stops at the first character that is not part of the number: "12x" yields 12 with
    // end at the x, so the end check rejects it.
    if (ec != std::errc() || end != text.data() + text.size() || options.incidents < 0) {
      std::fprintf(stderr, "bench_korvex_sample: \"%s\" is not a number of incidents\n", argv[1]);
      return 2;
    }
  }
  std::string pattern = (std::filesystem::temp_directory_path() / "bench-korvex-XXXXXX").string();
  // mkdtemp overwrites the X's in place, so pattern holds the real folder name afterwards.
  if (mkdtemp(pattern.data()) == nullptr) {
    std::fprintf(stderr, "bench_korvex_sample: cannot make a temporary folder\n");
    return 1;
  }
  ScratchFolder folder{pattern};
  const std::filesystem::path file = folder.path / "Korvex.mdb";

  const auto build_start = std::chrono::steady_clock::now();
  const jet_writer::Database db = korvex_sample::BuildSampleDatabase(options);
  const double build_seconds = SecondsSince(build_start);
  const auto write_start = std::chrono::steady_clock::now();
  const vantrel::Status written = jet_writer::WriteDatabase(db, file);
  const double write_seconds = SecondsSince(write_start);
  if (!written.ok()) {
    std::fprintf(stderr, "bench_korvex_sample: %s\n", written.message().c_str());
    return 1;
  }
  // A failed size query prints "unknown" and leaves the exit status at 0.
  std::error_code size_error;
  const auto bytes = std::filesystem::file_size(file, size_error);

  std::printf(
      "incidents: %s, resources: %s, strikes: %s\n", vantrel::IntText(options.incidents).c_str(),
      vantrel::IntText(options.resources).c_str(), vantrel::IntText(options.strikes).c_str());
  std::printf("build rows: %s s\n", vantrel::NumberText(build_seconds, 3).c_str());
  std::printf("write file: %s s\n", vantrel::NumberText(write_seconds, 3).c_str());
  std::printf("total: %s s\n", vantrel::NumberText(build_seconds + write_seconds, 3).c_str());
  std::printf("file size: %s bytes\n",
              size_error ? "unknown" : vantrel::IntText(static_cast<std::int64_t>(bytes)).c_str());
  return 0;
}
