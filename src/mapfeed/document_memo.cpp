// DocumentMemo: map documents left as they are when they would come out the same.

#include "mapfeed/document_memo.h"

#include <string_view>
#include <utility>

#include "common/content_hash.h"
#include "common/memo_key.h"
#include "mapfeed/map_file.h"
#include "site/site_file_name.h"

namespace GoogleEarth {
namespace {

std::optional<vantrel::FileIdentity> IdentityOf(const MapPlace& place, const MapShared& shared) {
  if (shared.MapFileName.empty()) return std::nullopt;
  return place.files.Identity(vantrel::site::SitePath(MapPath(place.AppDir, shared.MapFileName)));
}

}  // namespace

std::string DocumentSource(const MapPlace& place, DocumentMemo::Kind kind, std::int16_t selection) {
  const std::uint64_t state_id = place.db.StateId();
  if (state_id == 0) return {};
  const vantrel::DateTime today = place.clock.Now();
  vantrel::MemoKey key;
  key.Add(std::to_string(state_id)).Add(static_cast<int>(kind)).Add(selection);
  key.Add(today.year).Add(today.month).Add(today.day);
  key.Add(place.AppDir).Add(place.MapServiceAddress).Add(place.GeneralDatePattern);
  return key.Take();
}

bool DocumentMemo::Unchanged(const MapPlace& place, Kind kind, const std::string& made_from,
                             MapShared& shared) const {
  const std::optional<Kept>& kept = kept_[kind];
  if (made_from.empty() || !kept || kept->made_from != made_from) return false;
  if (vantrel::WrittenSince(IdentityOf(place, kept->shared), kept->identity)) return false;
  // Every byte as it was written: a file system's times need not show an edit.
  vantrel::ContentHash content;
  const vantrel::Status read = place.files.ReadPieces(
      vantrel::site::SitePath(MapPath(place.AppDir, kept->shared.MapFileName)),
      [&](std::string_view piece) {
        content.Add(piece);
        return vantrel::Status::Ok();
      });
  if (!read.ok() || content.Value() != kept->shared.MapContent) return false;
  shared = kept->shared;
  return true;
}

void DocumentMemo::Keep(const MapPlace& place, Kind kind, std::string made_from,
                        const MapShared& shared) {
  std::optional<vantrel::FileIdentity> identity = IdentityOf(place, shared);
  if (made_from.empty() || !identity) {
    kept_[kind].reset();
    return;
  }
  kept_[kind] = Kept{std::move(made_from), shared, *identity};
}

}  // namespace GoogleEarth
