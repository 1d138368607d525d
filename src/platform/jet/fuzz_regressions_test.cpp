// Damaged files that once crashed or hung the loader (fuzz_regressions/): each is opened
// the way the program opens Korvex.mdb and every table is read, in a child process so that a
// crash or a hang fails this test instead of ending the test run. Errors are expected; they
// must name the file.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/jet/jet_dispatch_db.h"

namespace vantrel::jet {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> RegressionInputs() {
  std::vector<fs::path> files;
  const fs::path dir = fs::path(__FILE__).parent_path() / "fuzz_regressions";
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec))
    if (entry.is_regular_file() && entry.path().extension() != ".md") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

// Exit codes of the child that name what went wrong.
constexpr int kMessageWithoutFile = 3;

bool NamesFile(const Status& status, const std::string& path) {
  return status.ok() || status.message().find(path) != std::string::npos;
}

// Everything the program may do with the file: open it, list its tables, read each table's
// fields, every row, and a keyed lookup.
int ReadEverything(const std::string& path) {
  auto db = MakeJetDispatchDb(DispatchDbOptions{path, "", ""});
  Status open = db->Open();
  if (!NamesFile(open, path)) return kMessageWithoutFile;
  if (!open.ok()) return 0;
  auto names = db->Query("SELECT Name FROM MSysObjects WHERE Type = 1");
  if (!NamesFile(names.status(), path)) return kMessageWithoutFile;
  if (!names.ok()) return 0;
  std::vector<std::string> tables;
  for (auto& s = *names.value(); !s.EndOfFile(); s.MoveNext())
    if (auto name = s.Text("Name"); name.ok()) tables.push_back(name.value());
  for (const auto& table : tables) {
    auto fields = db->FieldNames(table);
    if (!NamesFile(fields.status(), path)) return kMessageWithoutFile;
    auto rows = db->Query("SELECT * FROM [" + table + "]");
    if (!NamesFile(rows.status(), path)) return kMessageWithoutFile;
    if (rows.ok()) {
      for (auto& s = *rows.value(); !s.EndOfFile(); s.MoveNext())
        for (int c = 0; c < s.FieldCount(); ++c) (void)s.ValueAt(c);
    }
    auto keyed = db->OpenTable(table, "PrimaryKey");
    if (keyed.ok()) (void)keyed.value()->Seek(DbValue(std::int64_t{1}));
  }
  db->Close();
  return 0;
}

// Resident memory of process |pid| in bytes, 0 when unknown.
std::size_t ResidentBytes(pid_t pid) {
  std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
  std::size_t size = 0, resident = 0;
  if (!(statm >> size >> resident)) return 0;
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Runs ReadEverything on |path| in a child; "" when it exited normally with 0. A child that
// runs away with memory is stopped before the machine has to.
std::string RunInChild(const std::string& path) {
  constexpr std::size_t kMemoryLimit = std::size_t{1} << 30;
  const pid_t pid = fork();
  if (pid < 0) return "fork failed";
  if (pid == 0) _exit(ReadEverything(path));
  // A generous bound: a sound read of these files takes milliseconds, even under sanitizers.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0) return "waitpid failed";
    if (ResidentBytes(pid) > kMemoryLimit) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return "ran out of memory (killed above 1 GiB)";
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return "hung (killed after 60 s)";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (WIFSIGNALED(status)) return "crashed with signal " + std::to_string(WTERMSIG(status));
  if (WEXITSTATUS(status) == kMessageWithoutFile) return "an error did not name the file";
  if (WEXITSTATUS(status) != 0) return "exited with " + std::to_string(WEXITSTATUS(status));
  return "";
}

TEST(JetFuzzRegressions, DamagedFilesGiveErrorsNotCrashes) {
  const auto files = RegressionInputs();
  ASSERT_FALSE(files.empty()) << "no inputs in fuzz_regressions/";
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    EXPECT_EQ("", RunInChild(file.string()));
  }
}

}  // namespace
}  // namespace vantrel::jet
