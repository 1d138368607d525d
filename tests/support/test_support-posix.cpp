// The parts of the test helpers that differ by platform: the temporary folder's creation and
// running programs.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <thread>

#include "support/test_support.h"

namespace vantrel::test_support {

namespace fs = std::filesystem;

TempDir::TempDir(std::string_view prefix) {
  // mkdtemp replaces the six X's within this string, so it must be writable and afterwards holds
  // the real folder name.
  std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed: " + pattern);
  path_ = pattern;
}

void RewriteInPlace(const fs::path& path, std::string_view bytes, bool keep_time) {
  // File times move with the kernel's tick: give this change a time of its own.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // The times are taken before the write, which would change them. stat also makes a missing file
  // fail here, as open below does not create one.
  struct stat before {};
  if (::stat(path.c_str(), &before) != 0) throw std::runtime_error("cannot stat " + path.string());
  const int fd = ::open(path.c_str(), O_WRONLY);
  if (fd < 0) throw std::runtime_error("cannot open " + path.string());
  // Overwrites first and cuts the tail afterwards, keeping the same file: 6 bytes over an old 10
  // leave 6. A short write counts as a failure.
  const bool written = ::pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()) &&
                       ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
  ::close(fd);
  if (!written) throw std::runtime_error("cannot rewrite " + path.string());
  if (keep_time) {
    // Puts back access and modification times only; the inode's change time still moves and cannot
    // be set this way.
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
      throw std::runtime_error("cannot set the times of " + path.string());
  }
}

namespace {

struct PipeCloser {
  // A unique_ptr discards what its deleter returns, so pclose's status goes out through this
  // pointer, whose target must outlive the pipe.
  int* status;
  void operator()(std::FILE* pipe) const { *status = ::pclose(pipe); }
};

}  // namespace

CommandResult RunShell(const std::string& command) {
  CommandResult result;
  int status = -1;
  {
    // The inner block closes the pipe at its end, which waits for the command and fills |status|
    // before it is decoded below.
    std::unique_ptr<std::FILE, PipeCloser> pipe(::popen(command.c_str(), "r"), PipeCloser{&status});
    if (!pipe) return result;
    std::array<char, 65536> buffer;
    std::size_t got;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0)
      result.out.append(buffer.data(), got);
  }
  // A shell ended by a signal has no exit code and gives -1, as does a failed pclose.
  result.exit_code = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

CommandResult RunCommand(const Command& command) {
  CommandResult result;
  if (command.args.empty()) return result;
  // Built before the fork: the child only calls what is safe after it.
  std::vector<std::string> args = command.args;
  // execve wants mutable char pointers, so these copies own the text and must not change once the
  // pointers are taken.
  std::vector<std::string> env = command.env;
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  for (auto& e : env) envp.push_back(e.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  const std::string out_path = command.out_file.string();
  const std::string err_path = command.err_file.string();

  const pid_t child = ::fork();
  if (child < 0) return result;
  if (child == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // 127 also stands for a failed execve, so a program that could not be started looks the same
    // either way.
    if (in < 0 || out < 0 || err < 0) ::_exit(127);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  int wstatus = 0;
  const auto deadline = std::chrono::steady_clock::now() + command.limit;
  // With WNOHANG, 0 means the child is still running; the loop polls every 20 ms until it ends or
  // the limit passes.
  while (::waitpid(child, &wstatus, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &wstatus, 0);
      // The blocking wait after the kill reaps the child, so no zombie remains.
      result.timed_out = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!result.timed_out && WIFEXITED(wstatus)) result.exit_code = WEXITSTATUS(wstatus);
  // Read only once the child has ended; after a timeout this still returns whatever it had
  // written.
  result.out = ReadFile(command.out_file);
  result.err = ReadFile(command.err_file);
  return result;
}

}  // namespace vantrel::test_support
