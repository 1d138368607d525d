/*
 * Parses a "device:inode" pair and tells, for each of two descriptors, whether it refers to that
 * very file, by comparing both numbers with what fstat returns.
 */
#include <sys/stat.h>

#include <charconv>
#include <cstdint>

#include "platform/console/console_log.h"

namespace vantrel::console {
namespace {

bool IsStream(std::uint64_t device, std::uint64_t inode, int fd) {
  struct stat st {};
  // A descriptor that fstat cannot examine, such as a closed one, counts as no match.
  if (::fstat(fd, &st) != 0) return false;
  return static_cast<std::uint64_t>(st.st_dev) == device && static_cast<std::uint64_t>(st.st_ino) == inode;
}

}  // namespace

JournalStreams FindJournalStreams(std::string_view journal_stream, int out_fd, int err_fd) {
  const auto colon = journal_stream.find(':');
  if (colon == std::string_view::npos) return {};
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  const char* begin = journal_stream.data();
  const char* mid = begin + colon;
  const char* end = begin + journal_stream.size();
  // Parsing must stop exactly at the colon, and below at the end, so "8:12x" gives the default
  // result.
  if (std::from_chars(begin, mid, device).ptr != mid) return {};
  if (std::from_chars(mid + 1, end, inode).ptr != end) return {};
  return {IsStream(device, inode, out_fd), IsStream(device, inode, err_fd)};
}

}  // namespace vantrel::console
