#pragma once
// A text file that replaces its target only when it is complete.
//
// The text goes to a temporary file beside the target (target name + ".tmp"), which is
// renamed over the target when Close() succeeds, so a reader (an upload, a browser, a Google
// Earth reloading the file) sees the previous file or the new one whole, never half of one.
// If a write fails, or the object is destroyed before Close(), the temporary file is removed
// and the previous target stays as it was. Text is written as given (UTF-8, no byte-order
// mark); WriteLine ends lines in CR LF.

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>

#include "common/status.h"

namespace vantrel {

// Failure injection for tests: called before each write with the number of bytes already
// written; a non-ok Status makes that write fail as a refusing disk would.
using WriteFault = std::function<Status(std::size_t written)>;

class ReplacingFile {
 public:
  // |kind| names the file in messages ("page file", "map document").
  explicit ReplacingFile(std::string kind, WriteFault fault = {});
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
  // Finishes the file: flushes, closes and renames it over the target. On failure the
  // temporary file is removed and the target is unchanged.
  Status Close();
  // Drops an unfinished file; the target is unchanged.
  void Abandon();

  bool IsOpen() const { return file_.is_open(); }
  const std::filesystem::path& Target() const { return target_; }

 private:
  Status Fail(const std::string& what, int error_number);

  std::string kind_;
  WriteFault fault_;
  std::ofstream file_;
  std::filesystem::path target_;
  std::filesystem::path temp_;
  std::size_t written_ = 0;
};

}  // namespace vantrel
