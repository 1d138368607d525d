/*
 * Opens a file with stdio, then takes its type and size from the open handle, not from the path
 * again.
 */
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/ftp/local_file.h"

namespace vantrel::ftp {

Result<LocalFile> OpenLocalFile(const std::filesystem::path& local) {
  LocalFile opened;
  opened.file.reset(std::fopen(local.c_str(), "rb"));
  if (opened.file == nullptr)
    return Error(ErrorCode::kIo, "cannot open " + local.string() + ": " + std::strerror(errno));
  struct stat st {};
  // fopen can open a folder for reading; this check is what turns it away.
  if (::fstat(fileno(opened.file.get()), &st) != 0 || !S_ISREG(st.st_mode))
    return Error(ErrorCode::kIo, "cannot read " + local.string());
  opened.size = st.st_size;
  return opened;
}

}  // namespace vantrel::ftp
