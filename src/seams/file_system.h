#pragma once
// The files the core writes and reads: the pages, the map documents, the background picture
// and the working folder. The real file system is files::RealFileSystem (src/platform/files);
// the tests use it too, or wrap it to fail on purpose (test_support::FaultyFileSystem).
// Paths are std::filesystem paths, made from the program's UTF-8 text by the caller.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/date_time.h"
#include "common/status.h"

namespace vantrel {

// The step of a whole-file write that failed, so a caller can word its message.
enum class FileStep {
  kNone,
  kClearTemp,  // a leftover under the temporary name could not be removed
  kCreate,     // the temporary file could not be made
  kWrite,
  kSync,       // flushing to the disk
  kClose,
  kRename,     // over the target
};

// One file being written whole: its bytes go to a temporary file beside the target, which
// Commit renames over the target, so a reader (an upload, a browser, Google Earth reloading
// it) sees the previous file or the new one, never part of one. When a write fails, or the
// object goes before Commit, the temporary file is removed and the target stays as it was.
// A failure's message is the system's reason alone; the caller names the file.
class AtomicFile {
 public:
  virtual ~AtomicFile() = default;
  // Appends |bytes|. After a failure the file is given up.
  virtual Status Write(std::string_view bytes) = 0;
  // Writes out what is still buffered, closes the file and renames it over the target.
  virtual Status Commit() = 0;
  // The step of the last failure; kNone while none failed.
  virtual FileStep FailedStep() const = 0;
};

// Tells one written version of a file from another, as far as the file system can: which
// file it is on which volume, its size, and when it was last written and when its entry last
// changed. A file put in its place (as every whole-file write does) is another file; one
// written over in place gets new times, but only as fine as the file system keeps them
// (whole seconds on some), so an equal identity is a cheap first check, not a proof that
// the bytes are the same.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
  std::uint64_t size = 0;
  std::int64_t written = 0;
  std::int64_t changed = 0;
  bool operator==(const FileIdentity&) const = default;
};

// False when |now| is the file that was |then| with nothing written to it since, as far as
// its place, size and time of writing tell. Its status time is left out: a link made to the
// file (an upload into a folder on the same disk) changes it, not the bytes. Callers that
// must know compare the bytes too.
inline bool WrittenSince(const std::optional<FileIdentity>& now, const FileIdentity& then) {
  return !now || now->volume != then.volume || now->file != then.file || now->size != then.size ||
         now->written != then.written;
}

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Starts |target| whole, under the temporary name |target| + ".tmp" in its folder; a
  // leftover of that name is replaced. Fails when the temporary file cannot be made (the
  // folder is missing or may not be written).
  virtual Result<std::unique_ptr<AtomicFile>> CreateAtomic(const std::filesystem::path& target) = 0;
  // The whole file.
  virtual Result<std::string> ReadFile(const std::filesystem::path& path) = 0;
  // The file from its start, handed to |each| in pieces of at most 1 MiB, so a large file is
  // never held whole. Stops at the first piece |each| refuses and returns its Status.
  virtual Status ReadPieces(const std::filesystem::path& path,
                            const std::function<Status(std::string_view)>& each) = 0;
  // The identity of the file |path| as it is now; nullopt when it is not there or the file
  // system cannot tell.
  virtual std::optional<FileIdentity> Identity(const std::filesystem::path& path) = 0;
  // Names of the entries of |folder|, sorted.
  virtual Result<std::vector<std::string>> ListFolder(const std::filesystem::path& folder) = 0;
  // Renames |from| over |to|.
  virtual Status Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  // Removes the file |path|; one that is not there is no error.
  virtual Status Remove(const std::filesystem::path& path) = 0;
  virtual bool Exists(const std::filesystem::path& path) = 0;
  // Creates |folder| and its missing parents; one that is there already is no error.
  virtual Status CreateFolders(const std::filesystem::path& folder) = 0;
  // When |path| was last written, as local civil time to the second; nullopt when the file
  // system cannot tell.
  virtual std::optional<DateTime> ModifiedTime(const std::filesystem::path& path) = 0;
};

}  // namespace vantrel
