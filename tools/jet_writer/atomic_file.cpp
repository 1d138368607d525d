/*
 * Creates a temporary file, writes and closes it, then renames it over the target. A failure in
 * any step becomes a kIo status that names the path and the system's reason.
 */
#include "jet_writer/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>

namespace jet_writer {

namespace {

using vantrel::ErrorCode;
using vantrel::Status;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Adds a random number below 1000000, as in "a.mdb.tmp42". Staying in the target's folder keeps
// the rename within one directory.
std::filesystem::path TemporaryBeside(const std::filesystem::path& path) {
  std::random_device random;
  const std::string suffix = ".tmp" + std::to_string(random() % 1000000);
  std::filesystem::path temp = path;
  temp += suffix;
  return temp;
}

Status IoError(const std::string& what, const std::filesystem::path& path, int error) {
  return Status(ErrorCode::kIo, what + " " + path.string() + ": " + std::strerror(error));
}

}  // namespace

Status WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  const std::filesystem::path temp = TemporaryBeside(path);
  // The "x" mode refuses an existing file, so a clash of random suffixes ends in an error instead
  // of overwriting.
  FilePtr file(std::fopen(temp.c_str(), "wbx"));
  if (!file) return IoError("cannot create", temp, errno);
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
  // Saved at once, because fclose may change errno.
  const int write_error = errno;
  // Buffered bytes may fail to reach the file only at the close, so its result counts too.
  // release() keeps the deleter from closing the file twice.
  const bool closed = std::fclose(file.release()) == 0;
  const int close_error = errno;
  std::error_code ignored;
  if (!written || !closed) {
    std::filesystem::remove(temp, ignored);
    return IoError("cannot write", temp, written ? close_error : write_error);
  }
  std::error_code renamed;
  std::filesystem::rename(temp, path, renamed);
  if (renamed) {
    std::filesystem::remove(temp, ignored);
    return Status(ErrorCode::kIo, "cannot rename " + temp.string() + " to " + path.string() + ": " +
                                      renamed.message());
  }
  return Status::Ok();
}

}  // namespace jet_writer
