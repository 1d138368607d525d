#pragma once
// A text file that replaces its target only when it is complete.
//
// The text goes to a temporary file beside the target (target name + ".tmp"), which is
// renamed over the target when Close() succeeds, so a reader (an upload, a browser, a Google
// Earth reloading the file) sees the previous file or the new one whole, never half of one.
// If a write fails, or the object is destroyed before Close(), the temporary file is removed
// and the previous target stays as it was. Text is written as given (UTF-8, no byte-order
// mark); WriteLine ends lines in CR LF. The file is written through a FileSystem's
// AtomicFile.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "common/content_hash.h"
#include "common/status.h"
#include "seams/file_system.h"

namespace vantrel {

class ReplacingFile {
 public:
  // |kind| names the file in messages ("page file", "map document"); |files| outlives the
  // object.
  ReplacingFile(std::string kind, FileSystem& files);
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Starts a new file for |target|. Fails (naming the file) when one is already open or the
  // temporary file cannot be created, e.g. because the folder is missing.
  Status Open(const std::filesystem::path& target);
  // |text| followed by CR LF.
  Status WriteLine(std::string_view text);
  // |text| with no line end: the next write continues the line.
  Status Write(std::string_view text);
  // Finishes the file: writes it out, closes and renames it over the target. On failure the
  // temporary file is removed and the target is unchanged.
  Status Close();
  // Drops an unfinished file; the target is unchanged.
  void Abandon();

  bool IsOpen() const { return file_ != nullptr; }
  // Bytes written since Open(), and their ContentHash.
  std::uint64_t Written() const { return written_; }
  std::uint64_t Content() const { return content_.Value(); }
  const std::filesystem::path& Target() const { return target_; }

 private:
  std::string kind_;
  FileSystem& files_;
  std::unique_ptr<AtomicFile> file_;
  std::filesystem::path target_;
  std::uint64_t written_ = 0;
  ContentHash content_;
};

}  // namespace vantrel
