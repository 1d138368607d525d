// Builds the three map documents from a large sample dispatch database and prints how long
// each took (best of five, the database opened anew each time as the cycle does), how many
// placemarks and bytes each has, then the two documents as a cycle builds them (the local
// one, then the incident map with the sections they share taken from it), next to
// mdb-export of the tables the documents read as the yardstick.
//
//   bench_map_feed [INCIDENTS [RESOURCES]]   (default 100000 and 2000; 5000 strikes)

#include <stdlib.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

#include "common/number_text.h"
#include "korvex_sample/sample_database.h"
#include "mapfeed/earth_writers.h"
#include "mapfeed/google_earth.h"
#include "platform/files/real_file_system.h"
#include "platform/jet/jet_dispatch_db.h"
#include "seams/clock.h"

namespace {

using Clock = std::chrono::steady_clock;

// Times four builds through one function signature, all against a single sample database written
// once at the start. Each build is repeated five times, and the document it left in the scratch
// folder is then read back, outside the timing, for its placemark and byte counts. The mdb-export
// yardstick runs last on the same database file, also as the best of five. A failed build or
// export ends the program with status 1, and the scratch folder is still removed.
double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct ScratchFolder {
  std::filesystem::path path;
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
};

// True only if the whole text is a number from 0 up that fits 32 bits; "200k" fails because
// parsing ends at the k. A rejected text may already have changed out ("-5" stores -5), so the
// caller must not go on after false.
bool ReadCount(const char* text, std::int32_t& out) {
  const std::string_view t = text;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
  return ec == std::errc() && end == t.data() + t.size() && out >= 0;
}

// Reads in binary so that the byte count is the size on disk. A file that cannot be opened gives 0
// placemarks and 0 bytes, not an error.
std::string Figures(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  std::int64_t marks = 0;
  // 11 is the length of "<Placemark>", so the search resumes just past each match.
  for (std::size_t at = 0; (at = s.find("<Placemark>", at)) != std::string::npos; at += 11) ++marks;
  return vantrel::IntText(marks) + " placemarks, " +
         vantrel::IntText(static_cast<std::int64_t>(s.size())) + " bytes";
}

}  // namespace

int main(int argc, char** argv) {
  korvex_sample::SampleOptions options;
  options.incidents = 100000;
  options.resources = 2000;
  options.strikes = 5000;
  if ((argc > 1 && !ReadCount(argv[1], options.incidents)) ||
      (argc > 2 && !ReadCount(argv[2], options.resources))) {
    std::fprintf(stderr, "usage: bench_map_feed [INCIDENTS [RESOURCES]]\n");
    return 2;
  }
  std::string pattern = (std::filesystem::temp_directory_path() / "bench-map-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::fprintf(stderr, "bench_map_feed: cannot make a temporary folder\n");
    return 1;
  }
  // Declared before the database object, so it is destroyed after it and the folder goes last.
  ScratchFolder folder{pattern};
  const std::filesystem::path file = folder.path / "Korvex.mdb";
  if (vantrel::Status written =
          jet_writer::WriteDatabase(korvex_sample::BuildSampleDatabase(options), file);
      !written.ok()) {
    std::fprintf(stderr, "bench_map_feed: %s\n", written.message().c_str());
    return 1;
  }

  auto db = vantrel::MakeJetDispatchDb(vantrel::DispatchDbOptions{file.string(), "", ""});
  // The sample's last day, in the afternoon.
  vantrel::FixedClock clock(
      vantrel::DateTime{options.today.year, options.today.month, options.today.day, 15, 0, 0});
  vantrel::files::RealFileSystem files;
  const GoogleEarth::MapPlace place{*db, clock, folder.path.string(), "http://maps.google.com",
                                    "",  files};
  struct Run {
    const char* name;
    // Must be the name the build writes inside the scratch folder, since the figures are read from
    // there.
    const char* file;
    // A plain function pointer: the lambdas below can convert to it only while they capture
    // nothing, so what they need comes in as arguments.
    vantrel::Status (*build)(const GoogleEarth::MapPlace&, GoogleEarth::MapShared&);
  };
  const Run kRuns[] = {
      {"BuildEarthFile(2)", "Korvex_DEMO.kml",
       [](const GoogleEarth::MapPlace& p, GoogleEarth::MapShared& s) {
         return GoogleEarth::BuildEarthFile(p, 2, s);
       }},
      {"BuildEarthLocal(2)", "Korvex_Local_DEMO.kml",
       [](const GoogleEarth::MapPlace& p, GoogleEarth::MapShared& s) {
         return GoogleEarth::BuildEarthLocal(p, 2, s);
       }},
      {"WriteNetworkLink", "Korvex.kml",
       [](const GoogleEarth::MapPlace& p, GoogleEarth::MapShared&) {
         return GoogleEarth::WriteNetworkLink(p);
       }},
      {"both, as a cycle", "Korvex_DEMO.kml",
       [](const GoogleEarth::MapPlace& p, GoogleEarth::MapShared&) {
         // One writers object makes both documents, local first, so the second can take the shared
         // sections; the MapShared passed in is not used. The printed figures describe the
         // incident map alone, while the time covers both.
         GoogleEarth::EarthWriters writers(p);
         vantrel::Status built = writers.BuildEarthLocal(2);
         return built.ok() ? writers.BuildEarthFile(2) : built;
       }},
  };
  std::printf(
      "incidents: %s, resources: %s, strikes: %s\n", vantrel::IntText(options.incidents).c_str(),
      vantrel::IntText(options.resources).c_str(), vantrel::IntText(options.strikes).c_str());
  for (const Run& run : kRuns) {
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
      // New for each repetition and made before the clock starts; one kept from an earlier
      // repetition could spare later ones the work being measured.
      GoogleEarth::MapShared shared;
      const auto start = Clock::now();
      if (vantrel::Status built = run.build(place, shared); !built.ok()) {
        std::fprintf(stderr, "bench_map_feed: %s\n", built.message().c_str());
        return 1;
      }
      best = std::min(best, SecondsSince(start));
    }
    // Read before the next entry runs, because the first and last entries both write
    // Korvex_DEMO.kml. The counts come from the fifth repetition, which need not be the fastest.
    std::printf("%-20s %s s  (%s)\n", run.name, vantrel::NumberText(best, 3).c_str(),
                Figures(folder.path / run.file).c_str());
  }

  double best_export = 1e9;
  for (int i = 0; i < 5; ++i) {
    const auto start = Clock::now();
    for (const char* table : {"Param", "Incident", "IncidentType", "Resource", "IDL", "CDPGroup",
                              "Status", "Lightning"}) {
      // The rows are discarded, so no output file is part of the time, while error messages stay
      // visible. The time does include starting a shell and a process for each table.
      const std::string command = "mdb-export '" + file.string() + "' " + table + " > /dev/null";
      // Also catches a missing mdb-export, for which the shell returns a nonzero status.
      if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "bench_map_feed: mdb-export failed\n");
        return 1;
      }
    }
    best_export = std::min(best_export, SecondsSince(start));
  }
  std::printf("%-20s %s s  (the eight tables the documents read)\n", "mdb-export",
              vantrel::NumberText(best_export, 3).c_str());
  return 0;
}
