// Kept lines come back byte for byte, however the appends fall across the pieces.

#include "mapfeed/section_memo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GoogleEarth {
namespace {

TEST(KeptLines, GiveBackEveryByteInOrderWhereverThePiecesEnd) {
  constexpr std::size_t kPiece = 1 << 20;
  // The last case first fills one piece and leaves 7 bytes in the second, then fills that one
  // exactly, then adds three full pieces and one of 5 bytes.
  const std::vector<std::vector<std::size_t>> cases = {
      {},
      {0},
      {kPiece},
      {kPiece - 1, 1, 1},
      {7, kPiece, kPiece - 7, 3 * kPiece + 5},
  };
  for (const auto& sizes : cases) {
    SCOPED_TRACE(testing::PrintToString(sizes));
    KeptLines kept;
    std::string all;
    for (std::size_t n : sizes) {
      std::string text;
      // The alphabet runs on across appends, and 26 does not divide kPiece, so neighbouring pieces
      // start with different letters and a swap would show.
      for (std::size_t i = 0; i < n; ++i) text.push_back(static_cast<char>('a' + (all.size() + i) % 26));
      kept.Append(text);
      all += text;
    }
    std::string back;
    for (const std::string& piece : kept.Pieces()) {
      EXPECT_LE(piece.size(), kPiece);
      EXPECT_FALSE(piece.empty());
      back += piece;
    }
    // Not EXPECT_EQ, which would print megabytes of text on a mismatch.
    EXPECT_TRUE(all == back) << all.size() << " bytes appended, " << back.size() << " given back";
  }
}

}  // namespace
}  // namespace GoogleEarth
