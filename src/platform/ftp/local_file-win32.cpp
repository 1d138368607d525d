#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <cwchar>

#include "platform/ftp/local_file.h"

namespace vantrel::ftp {

Result<LocalFile> OpenLocalFile(const std::filesystem::path& local) {
  // The path is UTF-16 inside; fopen would take it through the ANSI code page.
  LocalFile opened;
  opened.file.reset(::_wfopen(local.c_str(), L"rb"));
  if (opened.file == nullptr)
    return Error(ErrorCode::kIo, "cannot open " + local.string() + ": " + std::strerror(errno));
  struct _stat64 st {};
  if (::_fstat64(::_fileno(opened.file.get()), &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG)
    return Error(ErrorCode::kIo, "cannot read " + local.string());
  opened.size = st.st_size;
  return opened;
}

}  // namespace vantrel::ftp
