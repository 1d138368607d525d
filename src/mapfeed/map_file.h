#pragma once
// One map document being written: lines of text after a given number of blanks, each ended
// by CR LF, in a ReplacingFile in the program folder.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/replacing_file.h"
#include "common/status.h"

namespace GoogleEarth {

class KeptLines;

// The path of |name| in |folder|, joined with the platform's own separator (none is added
// when |folder| already ends in one).
std::string MapPath(const std::string& folder, const std::string& name);

// The first line of every map document and the opening of its kml element, with the KML
// 2.2 namespace in the form Google Earth publishes.
inline constexpr std::string_view kXmlDeclaration = "<?xml version='1.0' encoding='UTF-8'?>";
inline constexpr std::string_view kKmlStart = "<kml xmlns='http://earth.google.com/kml/2.2'>";

class MapFile {
 public:
  explicit MapFile(vantrel::FileSystem& files);

  // Starts the document |name| in |folder|.
  vantrel::Status Open(const std::string& folder, const std::string& name);
  // |blanks| blanks, |text|, CR LF. After a failed write the later lines are dropped and
  // Close() reports the failure.
  void Line(int blanks, std::string_view text);
  // Lines already made, each ended by CR LF, written as they are.
  void Lines(std::string_view lines);
  // While |into| is not null, every line written is also appended to it, with its CR LF.
  void Record(KeptLines* into) { record_ = into; }
  // False once a write failed; the sections stop reading rows then.
  bool ok() const { return failed_.ok(); }
  const vantrel::Status& WriteStatus() const { return failed_; }
  // Renames the finished document into place, or reports the first failed write; either
  // way the file is closed.
  vantrel::Status Close();
  // The ContentHash of every byte written.
  std::uint64_t Content() const { return file_.Content(); }

 private:
  vantrel::ReplacingFile file_;
  vantrel::Status failed_;
  std::string line_;
  KeptLines* record_ = nullptr;
};

}  // namespace GoogleEarth
