#pragma once
// The local file of an upload, opened for reading by its UTF-8 path.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "common/status.h"

namespace vantrel::ftp {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

struct LocalFile {
  std::unique_ptr<std::FILE, FileCloser> file;
  std::int64_t size = 0;  // bytes, as the file was when it was opened
};

// Opens |local| for binary reading. Fails with kIo, naming the file, when it cannot be opened
// or is not a regular file.
Result<LocalFile> OpenLocalFile(const std::filesystem::path& local);

}  // namespace vantrel::ftp
