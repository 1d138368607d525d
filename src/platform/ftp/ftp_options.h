#pragma once
// Settings of the upload layer that do not change between cycles.

#include <functional>
#include <string>
#include <string_view>

namespace vantrel::ftp {

struct FtpOptions {
  // PEM file of the certificates FTPS servers are checked against; empty: the system store.
  std::string ca_file;
  // Seconds; values below 1 count as 1. A stall is noticed some seconds late: the transfer
  // rate is averaged over the last few seconds.
  long connect_timeout = 20;  // TCP connect and TLS handshake
  long reply_timeout = 60;    // wait for any one server reply
  long stall_timeout = 60;    // a transfer moving less than a byte a second for this long
  // The whole session, from the start of Connect: past it the session is given up and every
  // further upload fails at once (see FtpConnection::PastDeadline). ftp:// and ftps:// only;
  // a file:// copy is bounded by the local disk.
  long session_timeout = 600;
  // Receives diagnostic lines (the FTP dialogue) with passwords removed; may be empty.
  // Called on the thread that called Connect or Upload, never on a worker.
  std::function<void(std::string_view)> log;
};

}  // namespace vantrel::ftp
