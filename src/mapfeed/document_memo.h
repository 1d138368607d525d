#pragma once
// The map documents of earlier cycles, remembered by what they were made from, so that a
// cycle whose documents would come out byte for byte as the files already in the program
// folder leaves those files as they are (the incident map is still uploaded).
//
// A document is made from the state of the database the session reached (StateId: a new
// state of the file, or settings read anew, is another), the day of the clock (the
// incidents' and the strikes' windows count back whole days from it), the selection, and
// the place's folder, map service address and date form. A section that comes to read
// anything else must add it to DocumentSource. Only the file's identity and the ContentHash
// of its bytes are kept; the file is read once per cycle to check them.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "mapfeed/google_earth.h"
#include "seams/file_system.h"

namespace GoogleEarth {

class DocumentMemo {
 public:
  enum Kind { kLocal = 0, kIncidents = 1 };
  // True when document |kind| was last written whole from |made_from| and its file still
  // holds every byte written then; |shared| then gets what that build left in it. An empty
  // |made_from| never matches.
  bool Unchanged(const MapPlace& place, Kind kind, const std::string& made_from, MapShared& shared) const;
  // Document |kind| was just written whole from |made_from|, leaving |shared|.
  void Keep(const MapPlace& place, Kind kind, std::string made_from, const MapShared& shared);
  // Document |kind| was not written whole.
  void Forget(Kind kind) { kept_[kind].reset(); }

 private:
  struct Kept {
    std::string made_from;
    MapShared shared;
    vantrel::FileIdentity identity;
  };
  std::array<std::optional<Kept>, 2> kept_;
};

// What document |kind| built with |selection| is made from now; empty when the database
// has reached no known state.
std::string DocumentSource(const MapPlace& place, DocumentMemo::Kind kind, std::int16_t selection);

}  // namespace GoogleEarth
