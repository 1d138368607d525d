/*
 * Builds a file's identity from one stat call: device, inode, size, and modification and change
 * times in nanoseconds.
 */
#include "platform/files/file_identity.h"

#include <sys/stat.h>

namespace vantrel::files {
namespace {

std::int64_t Nanoseconds(const struct timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

}  // namespace

std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path) {
  struct stat st {};
  // stat follows links, so a link to a regular file gives the identity of its target.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                      static_cast<std::uint64_t>(st.st_size), Nanoseconds(st.st_mtim),
                      Nanoseconds(st.st_ctim)};
}

}  // namespace vantrel::files
