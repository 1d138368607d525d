// PieceHash: the database file's content value, hashed piece by piece on several threads.

#include "platform/jet/piece_hash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <set>
#include <string>

#include "common/content_hash.h"

namespace vantrel::jet {
namespace {

constexpr std::size_t kPiece = ContentHash::kPiece;

// The bytes |bytes| read the way the database file is: pieces copied into the scratch
// buffer; each piece's offset noted.
Result<std::optional<std::uint64_t>> HashOfBytes(const std::string& bytes, std::multiset<std::int64_t>* asked = nullptr) {
  // The reader runs on several threads at once and the multiset is shared, so inserts take turns.
  // |scratch| is the thread's own and needs no lock.
  std::mutex lock;
  return PieceHash(static_cast<std::int64_t>(bytes.size()),
                   [&](std::int64_t at, std::size_t want, std::string& scratch) -> Result<std::string_view> {
                     if (asked != nullptr) {
                       const std::lock_guard<std::mutex> hold(lock);
                       asked->insert(at);
                     }
                     scratch.assign(bytes, static_cast<std::size_t>(at), want);
                     return std::string_view(scratch);
                   });
}

std::string Bytes(std::size_t size) {
  std::string bytes(size, '\0');
  // i * 131 alone repeats every 256 bytes; adding i / 977 shifts the pattern along the file, so
  // the bytes do not just repeat with that period.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 977) & 0xFF);
  return bytes;
}

TEST(PieceHash, EveryPieceIsReadOnceAndEveryByteCounts) {
  // Sizes on both sides of a piece boundary, plus one with a last piece of 5 bytes. Size 0 asks
  // for no piece at all and still has a value, made from the length alone.
  constexpr std::size_t kSizes[] = {0, 1, kPiece - 1, kPiece, kPiece + 1, 3 * kPiece + 5};
  for (const std::size_t size : kSizes) {
    SCOPED_TRACE(size);
    const std::string bytes = Bytes(size);
    std::multiset<std::int64_t> asked;
    const auto value = HashOfBytes(bytes, &asked);
    ASSERT_TRUE(value.ok() && value->has_value());
    std::multiset<std::int64_t> want;
    for (std::size_t at = 0; at < size; at += kPiece) want.insert(static_cast<std::int64_t>(at));
    // A multiset keeps duplicates, so a piece read twice shows as well as one left out.
    EXPECT_EQ(want, asked);
    EXPECT_EQ(**value, **HashOfBytes(bytes));  // whichever thread took which piece

    // A byte changed anywhere, at the ends of pieces too, or one more byte: another value.
    for (const std::size_t at : {std::size_t{0}, kPiece - 1, kPiece, size - 1}) {
      // Skips positions the file does not have; for size 0, size - 1 wraps to the largest value
      // and is skipped here too.
      if (at >= size) continue;
      std::string changed = bytes;
      changed[at] = static_cast<char>(changed[at] ^ 0x01);
      EXPECT_NE(**value, **HashOfBytes(changed)) << "byte " << at;
    }
    EXPECT_NE(**value, **HashOfBytes(bytes + '\0'));
  }
  // Pieces that trade places are another file.
  const std::string a(kPiece, 'a');
  const std::string b(kPiece, 'b');
  // Both files have the same two piece hashes and the same length; only the order in which the
  // hashes are hashed tells them apart.
  EXPECT_NE(**HashOfBytes(a + b), **HashOfBytes(b + a));
}

TEST(PieceHash, AShortPieceIsNoValueAndAFailedReadIsTheFailure) {
  const std::string bytes = Bytes(4 * kPiece);
  auto short_third = PieceHash(static_cast<std::int64_t>(bytes.size()),
                               [&](std::int64_t at, std::size_t want, std::string& scratch) -> Result<std::string_view> {
                                 // The third and fourth pieces both come back halved, so whichever
                                 // thread meets one first, the outcome is the same.
                                 if (at >= static_cast<std::int64_t>(2 * kPiece)) want /= 2;  // the file got shorter
                                 scratch.assign(bytes, static_cast<std::size_t>(at), want);
                                 return std::string_view(scratch);
                               });
  ASSERT_TRUE(short_third.ok());
  EXPECT_FALSE(short_third->has_value());

  auto failed = PieceHash(static_cast<std::int64_t>(bytes.size()),
                          [&](std::int64_t at, std::size_t want, std::string& scratch) -> Result<std::string_view> {
                            // Only the second piece fails and none is short, so there is one
                            // failure to report, and its code and message must come through
                            // unchanged.
                            if (at == static_cast<std::int64_t>(kPiece))
                              return Status(ErrorCode::kIo, "Korvex.mdb: reading the database file failed: I/O error");
                            scratch.assign(bytes, static_cast<std::size_t>(at), want);
                            return std::string_view(scratch);
                          });
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(ErrorCode::kIo, failed.status().code());
  EXPECT_EQ("Korvex.mdb: reading the database file failed: I/O error", failed.status().message());
}

}  // namespace
}  // namespace vantrel::jet
