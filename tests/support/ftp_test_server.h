#pragma once
// Test servers on 127.0.0.1: the pyftpdlib script of tests/e2e, and any program that runs
// in the foreground. Every wait is bounded; the destructor stops the server.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace vantrel::test_support {

// Runs |argv| to completion (at most |limit|), stdout and stderr into |output|. True when it
// exited with status 0.
bool RunProgram(const std::vector<std::string>& argv, const std::filesystem::path& output,
                std::chrono::seconds limit = std::chrono::seconds(30));

// A self-signed certificate for 127.0.0.1: |pem| gets the key and the certificate, |cert|
// the certificate alone (the CA file a client trusts). False when openssl failed.
bool MakeCertificate(const std::filesystem::path& folder, std::filesystem::path* pem,
                     std::filesystem::path* cert);

// A loopback TCP port nobody listens on right now.
int UnusedPort();

// A loopback TCP port held bound, never listened on, while the object lives: a connect to
// it is refused, and no test running beside this one can start a server on it meanwhile
// (as one could on a port UnusedPort only found free). port() is 0 when none could be had.
class ClosedPort {
 public:
  ClosedPort();
  ~ClosedPort();
  ClosedPort(const ClosedPort&) = delete;
  ClosedPort& operator=(const ClosedPort&) = delete;
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

class ServerProcess {
 public:
  ServerProcess() = default;
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;
  ~ServerProcess() { Stop(); }

  // Starts |argv| with stdin from /dev/null and stderr into |errors|. With |wait_for_port|
  // reads stdout until a "PORT <n>" line (port()) or "SKIP <why>" (skip_reason()); without,
  // waits until something accepts connections on |known_port|. False with error() set when
  // the server did not come up within |limit|.
  bool Start(const std::vector<std::string>& argv, const std::filesystem::path& errors,
             int known_port = 0, std::chrono::seconds limit = std::chrono::seconds(10));
  void Stop();

  int port() const { return port_; }
  const std::string& skip_reason() const { return skip_reason_; }
  const std::string& error() const { return error_; }

 private:
  pid_t pid_ = -1;
  int out_fd_ = -1;
  int port_ = 0;
  std::string skip_reason_;
  std::string error_;
};

// Starts tests/e2e/ftp_server.py with |args|; skip_reason() is set when Debian's Python or
// pyftpdlib is missing.
bool StartPyftpdlib(ServerProcess& server, const std::vector<std::string>& args,
                    const std::filesystem::path& errors);

}  // namespace vantrel::test_support
