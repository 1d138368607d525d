/*
 * Starts helper programs and test servers as child processes, waits for them with time limits and
 * stops them again. Spawn and WaitFor carry both uses: RunProgram waits for the exit, while
 * ServerProcess::Start waits for a sign that the server is up and keeps the process for Stop. A
 * server announces itself either by a line on its stdout, read through a pipe, or by accepting a
 * connection on a port known beforehand. The port helpers let the kernel choose a free loopback
 * port.
 */
#include "support/ftp_test_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace vantrel::test_support {
namespace {

using Clock = std::chrono::steady_clock;

// Spawns |argv|; stdout into |out_fd| (or the errors file when -1), stderr into |errors|.
// The child gets its own process group, so a stop reaches a server's children too, and is
// killed if the test process dies first.
pid_t Spawn(const std::vector<std::string>& argv, int out_fd, const std::filesystem::path& errors) {
  // The argument array and the path string are made before the fork, because allocating memory in
  // the child is not async-signal-safe. The pointers refer to the strings in |argv|, which must
  // stay alive until execv.
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const std::string errors_path = errors.string();
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  // Also the way out when fork fails: the caller then gets -1.
  if (pid != 0) return pid;
  // Child: only async-signal-safe calls from here on.
  ::setpgid(0, 0);
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  // If the parent died before prctl took effect, its death signal would never come; a changed
  // parent id shows that case.
  if (::getppid() != parent) ::_exit(127);
  const int in = ::open("/dev/null", O_RDONLY);
  // Append mode lets several programs share one log, as the two steps of MakeCertificate do.
  const int err = ::open(errors_path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  if (in < 0 || err < 0) ::_exit(127);
  ::dup2(in, 0);
  ::dup2(err, 2);
  ::dup2(out_fd >= 0 ? out_fd : err, 1);
  ::execv(args[0], args.data());
  ::_exit(127);
}

// Waits at most |limit| for |pid|; its exit status, or -1 when it is still running.
int WaitFor(pid_t pid, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  for (;;) {
    int status = 0;
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    // The child is reaped here, so its pid must not be used again. Death by a signal gives 128, as
    // does a failing waitpid below, so a negative result only ever means still running.
    if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    if (r < 0 && errno != EINTR) return 128;
    // Checked after waitpid, so a limit of 0 still makes one full check without sleeping.
    if (Clock::now() >= deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

bool Accepts(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // A full connection is made and closed at once; the server sees a client that says nothing.
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

bool RunProgram(const std::vector<std::string>& argv, const std::filesystem::path& output,
                std::chrono::seconds limit) {
  const pid_t pid = Spawn(argv, -1, output);
  if (pid < 0) return false;
  const int status = WaitFor(pid, limit);
  if (status < 0) {
    ::kill(pid, SIGKILL);
    // Collects the killed child so that it does not stay behind as a zombie.
    WaitFor(pid, std::chrono::seconds(5));
    return false;
  }
  return status == 0;
}

bool MakeCertificate(const std::filesystem::path& folder, std::filesystem::path* pem,
                     std::filesystem::path* cert) {
  // The two output paths are set before openssl runs, so they are filled in even when the result
  // is false.
  const auto key = folder / "key.pem";
  *cert = folder / "cert.pem";
  *pem = folder / "server.pem";
  // The address stands in subjectAltName as an IP entry because clients that verify the host
  // compare an address with those entries. The key has no passphrase, so a server can load it
  // unattended.
  if (!RunProgram({"/usr/bin/openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                   key.string(), "-out", cert->string(), "-days", "2", "-subj", "/CN=127.0.0.1",
                   "-addext", "subjectAltName=IP:127.0.0.1"},
                  folder / "openssl.log")) {
    return false;
  }
  // The paths are passed as $0, $1 and $2 rather than put into the script, so spaces in them do no
  // harm. The key comes first in the joined file.
  return RunProgram(
      {"/bin/sh", "-c", "cat \"$0\" \"$1\" > \"$2\"", key.string(), cert->string(), pem->string()},
      folder / "openssl.log");
}

int UnusedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  int port = 0;
  // The port field is still 0, which makes the kernel pick a free port; getsockname then tells
  // which. On failure the result stays 0.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
    port = ntohs(addr.sin_port);
  }
  ::close(fd);
  return port;
}

ClosedPort::ClosedPort() {
  // No SO_REUSEADDR: a server's bind on this port fails while it is held.
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  // The socket stays open without a listen call: that keeps the port taken and connects refused.
  if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
    port_ = ntohs(addr.sin_port);
  }
}

ClosedPort::~ClosedPort() {
  if (fd_ >= 0) ::close(fd_);
}

bool ServerProcess::Start(const std::vector<std::string>& argv, const std::filesystem::path& errors,
                          int known_port, std::chrono::seconds limit) {
  if (::access(argv[0].c_str(), X_OK) != 0) {
    // A missing program sets the skip reason as well as the error, so a test can tell it from a
    // server that failed.
    skip_reason_ = error_ = argv[0] + " is not installed";
    return false;
  }
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    error_ = "pipe failed";
    return false;
  }
  // The parent closes its copy of the write end right after this. Otherwise the read below would
  // never see end of file when the child exits.
  pid_ = Spawn(argv, fds[1], errors);
  ::close(fds[1]);
  out_fd_ = fds[0];
  if (pid_ < 0) {
    error_ = "cannot start " + argv[0];
    return false;
  }
  const auto deadline = Clock::now() + limit;
  if (known_port != 0) {
    while (Clock::now() < deadline) {
      if (Accepts(known_port)) {
        port_ = known_port;
        return true;
      }
      if (WaitFor(pid_, std::chrono::milliseconds(0)) >= 0) {
        // WaitFor has reaped the child; forgetting the pid keeps Stop from signalling a process
        // group that is no longer ours.
        pid_ = -1;
        error_ = argv[0] + " exited before accepting connections";
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    error_ = argv[0] + " did not accept connections in time";
    return false;
  }
  std::string text;
  while (Clock::now() < deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd p{out_fd_, POLLIN, 0};
    // The remaining time is cut to whole milliseconds, so 0.4 ms would become 0 and poll would
    // spin; the added 1 makes it wait. A timeout or an interrupted call goes back to the deadline
    // check.
    if (::poll(&p, 1, static_cast<int>(left.count()) + 1) <= 0) continue;
    char buffer[256];
    const ssize_t got = ::read(out_fd_, buffer, sizeof buffer);
    if (got <= 0) break;
    text.append(buffer, static_cast<size_t>(got));
    const size_t eol = text.find('\n');
    // A line may arrive in pieces, such as "PO" and then "RT 2121\n", so text is collected up to
    // the first line end. That first line decides: "PORT 2121" gives 2121, and a line of neither
    // form ends the wait.
    if (eol == std::string::npos) continue;
    const std::string line = text.substr(0, eol);
    if (line.rfind("PORT ", 0) == 0) {
      port_ = std::atoi(line.c_str() + 5);
      return port_ > 0;
    }
    if (line.rfind("SKIP ", 0) == 0) {
      skip_reason_ = line.substr(5);
      break;
    }
    break;
  }
  if (error_.empty())
    error_ = skip_reason_.empty() ? argv[0] + " did not report its port in time" : skip_reason_;
  Stop();
  return false;
}

// Signals the whole process group, first politely, then after 3 seconds by force. Both handles end
// at -1, so a second call, such as the destructor's, does nothing.
void ServerProcess::Stop() {
  if (pid_ > 0) {
    ::kill(-pid_, SIGTERM);
    if (WaitFor(pid_, std::chrono::seconds(3)) < 0) {
      ::kill(-pid_, SIGKILL);
      WaitFor(pid_, std::chrono::seconds(5));
    }
    pid_ = -1;
  }
  if (out_fd_ >= 0) ::close(out_fd_);
  out_fd_ = -1;
}

bool StartPyftpdlib(ServerProcess& server, const std::vector<std::string>& args,
                    const std::filesystem::path& errors) {
  std::vector<std::string> argv = {"/usr/bin/python3",
                                   std::string(VANTREL_SOURCE_DIR) + "/tests/e2e/ftp_server.py"};
  argv.insert(argv.end(), args.begin(), args.end());
  // No known port is passed, so Start waits for the script's PORT or SKIP line.
  return server.Start(argv, errors);
}

}  // namespace vantrel::test_support
