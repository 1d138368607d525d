#pragma once
// The content value of the database file: each piece of ContentHash::kPiece bytes hashed
// on its own, and the pieces' hashes hashed in turn with the length. The pieces are read
// and hashed on several threads at once, so that telling an unchanged file costs a few
// milliseconds, not a pass over the whole file on one core. The same bytes give the same
// value whatever the number of threads.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/status.h"

namespace vantrel::jet {

// Reads the piece of |want| bytes at |at|: returns where its bytes are, in |scratch| (a
// buffer of the thread's own) or anywhere else the reader keeps them, fewer when the file
// ended early. Called on several threads at once, never twice for one piece.
using PieceReader =
    std::function<Result<std::string_view>(std::int64_t at, std::size_t want, std::string& scratch)>;

// The content value of the |size| bytes |read| gives; nullopt when a piece came back short
// (the file got shorter while it was read). The first failure of a read is returned.
Result<std::optional<std::uint64_t>> PieceHash(std::int64_t size, const PieceReader& read);

// Threads that read and hash at once, the caller's among them.
inline constexpr unsigned kMostHashThreads = 4;

}  // namespace vantrel::jet
