#pragma once
// The one way the program replaces a file whole: the bytes go to a temporary name beside the
// target and are written out, closed and renamed over the target; on any failure the
// temporary file is removed and the target stays as it was. The page files and map
// documents (through RealFileSystem), the uploads into a file:// folder and the files of the
// Jet writer are all written this way.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/status.h"
#include "seams/file_system.h"

namespace vantrel::files {

// Where an AtomicWriter writes, and how.
struct AtomicPlace {
  // The target's folder; empty: the current folder.
  std::filesystem::path folder;
  std::string name;       // the target's file name in |folder| (UTF-8)
  std::string temp_name;  // the temporary file's name in |folder| (UTF-8)
  // POSIX: the folder held open by this descriptor, so that the names resolve in the folder
  // opened even when the path to it changes meanwhile; -1 to go by |folder|. Windows goes by
  // |folder| always.
  int folder_descriptor = -1;
  // Permission bits of the new file, less the umask (POSIX).
  unsigned permissions = 0666;
  // Flushed to the disk before the rename (kSync), and the rename made durable after it.
  bool durable = false;
};

class AtomicWriter final : public AtomicFile {
 public:
  explicit AtomicWriter(AtomicPlace place);
  // An unfinished file is removed.
  ~AtomicWriter() override;
  AtomicWriter(const AtomicWriter&) = delete;
  AtomicWriter& operator=(const AtomicWriter&) = delete;

  // Removes a leftover under the temporary name (kClearTemp) and makes the temporary file
  // new, never through a link left under that name (kCreate). A failure's message is the
  // system's reason, its code kNotFound, kPermission or kIo.
  Status Open();
  // Buffered; a failure gives the file up (kWrite).
  Status Write(std::string_view bytes) override;
  // kWrite, kSync, kClose or kRename on failure; the temporary file is then removed.
  Status Commit() override;
  FileStep FailedStep() const override { return failed_; }

  // The temporary file's path, for messages.
  std::filesystem::path TempPath() const;

 private:
  // Per platform: the raw write of |bytes|, the flush-close-rename, and the clean-up.
  Status WriteOut(std::string_view bytes);
  Status Finish();
  void Abandon();
  Status Drain();

  AtomicPlace place_;
  std::intptr_t file_ = -1;  // the descriptor (POSIX) or handle (Windows) of the open file
  bool temp_made_ = false;   // the temporary file is there and ours to remove
  std::string buffer_;
  FileStep failed_ = FileStep::kNone;
};

// |bytes| as the file |path|, written whole through an AtomicWriter under a temporary name
// with a random tail (so two writers of one path keep apart). Every failure is kIo and names
// the temporary file: "cannot create T: ...", "cannot write T: ...", "cannot rename T to
// PATH: ...".
Status WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);

// UTF-8 text of |path| (its native form on POSIX).
std::string Utf8Path(const std::filesystem::path& path);

}  // namespace vantrel::files
