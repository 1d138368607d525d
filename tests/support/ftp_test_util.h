#pragma once
// Helpers for the upload tests: a folder listing, patterned bytes, a pump that counts, beside
// the shared temporary folder and whole-file helpers.

#include <atomic>
#include <filesystem>
#include <set>
#include <string>

#include "seams/event_pump.h"
#include "support/test_support.h"

namespace vantrel::ftp::testing {

using vantrel::test_support::ReadFile;
using vantrel::test_support::TempDir;
using vantrel::test_support::WriteFile;

// Names of the entries of |folder|.
inline std::set<std::string> Listing(const std::filesystem::path& folder) {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Bytes that differ from one position to the next, so a lost or doubled block shows.
inline std::string PatternBytes(size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  unsigned x = seed * 2654435761u + 1;
  for (auto& b : bytes) {
    x = x * 1103515245u + 12345u;
    b = static_cast<char>(x >> 16);
  }
  return bytes;
}

class CountingPump : public EventPump {
 public:
  void DoEvents() override { ++calls; }
  std::atomic<int> calls{0};
};

}  // namespace vantrel::ftp::testing
