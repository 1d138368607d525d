/*
 * Writes a section once and replays its lines when the same section is asked for again.
 * SectionSource builds the key that SectionMemo::Write compares; on a match the kept pieces go to
 * the file, otherwise the callback runs, with the file recording into a KeptLines while the memo
 * keeps.
 */
#include "mapfeed/section_memo.h"

#include <algorithm>
#include <utility>

#include "common/number_text.h"
#include "mapfeed/map_sections.h"

namespace GoogleEarth {

std::string SectionSource(MapSession& session, const MapPlace& place, const std::string& sql) {
  const std::uint64_t state = session.Db().StateId();
  if (state == 0) return {};
  return sql + '\n' + place.GeneralDatePattern + '\n' +
         vantrel::IntText(static_cast<std::int64_t>(state));
}

void KeptLines::Append(std::string_view text) {
  constexpr std::size_t kPiece = 1 << 20;
  while (!text.empty()) {
    if (pieces_.empty() || pieces_.back().size() == kPiece) {
      pieces_.emplace_back();
      pieces_.back().reserve(kPiece);
    }
    const std::size_t take = std::min(text.size(), kPiece - pieces_.back().size());
    // A line may be split between pieces: with 7 bytes held, appending kPiece bytes puts kPiece -
    // 7 here and 7 in the next.
    pieces_.back().append(text.substr(0, take));
    text.remove_prefix(take);
  }
}

vantrel::Status SectionMemo::Write(MapFile& file, std::string_view tag, const std::string& made_from,
                                   const std::function<vantrel::Status()>& write) {
  auto it = std::find_if(kept_.begin(), kept_.end(), [&](const Kept& k) { return k.tag == tag; });
  if (!made_from.empty() && it != kept_.end() && it->made_from == made_from) {
    for (const std::string& piece : it->lines.Pieces()) file.Lines(piece);
    return vantrel::Status::Ok();
  }
  if (!keep_ || made_from.empty()) return write();
  if (it != kept_.end()) kept_.erase(it);
  KeptLines lines;
  file.Record(&lines);
  vantrel::Status written = write();
  // The file holds a pointer to the local |lines|, so recording must end before they are moved or
  // go out of scope.
  file.Record(nullptr);
  if (written.ok() && file.ok())
    kept_.push_back({std::string(tag), made_from, std::move(lines)});
  return written;
}

}  // namespace GoogleEarth
