#pragma once
// Placemark sections as one map document wrote them, for the other document of the same
// cycle. Both documents show the same open incidents and the same lightning strikes, read
// by the same statements from the same state of the database, so the second takes the
// first one's lines instead of reading and writing every row again. One memo serves one
// database object: its state numbers tell only that object's states apart.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/status.h"
#include "mapfeed/map_file.h"

namespace GoogleEarth {

// Lines kept in pieces of a fixed size: a section of many megabytes grows without being
// copied into ever larger blocks, and holds little more than its own length.
class KeptLines {
 public:
  void Append(std::string_view text);
  const std::vector<std::string>& Pieces() const { return pieces_; }

 private:
  std::vector<std::string> pieces_;
};

class SectionMemo {
 public:
  // Writes the section |tag| into |file|: the kept lines when they were made from exactly
  // |made_from|, else what |write| writes. While the memo keeps, those lines are kept (in
  // place of any earlier ones of |tag|) when |write| succeeds and the file took every line;
  // an empty |made_from| keeps nothing.
  vantrel::Status Write(MapFile& file, std::string_view tag, const std::string& made_from,
                        const std::function<vantrel::Status()>& write);
  // Whether sections written anew are kept (the first document of a cycle) or only kept
  // ones taken (the second).
  void Keep(bool keep) { keep_ = keep; }
  // Frees the kept lines.
  void Clear() { kept_.clear(); }
  bool empty() const { return kept_.empty(); }

 private:
  struct Kept {
    std::string tag;
    std::string made_from;
    KeptLines lines;
  };
  std::vector<Kept> kept_;
  bool keep_ = true;
};

}  // namespace GoogleEarth
