// The content hash that tells one state of a file from another.
#include "common/content_hash.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

namespace vantrel {
namespace {

std::uint64_t HashInPieces(std::string_view bytes) {
  ContentHash hash;
  for (std::size_t at = 0; at < bytes.size(); at += ContentHash::kPiece)
    hash.Add(bytes.substr(at, ContentHash::kPiece));
  return hash.Value();
}

// The check that a kept state is still the file's content: a change anywhere, of any one
// byte, or of the length, gives another hash.
TEST(ContentHash, EveryByteAndTheLengthCount) {
  std::string base(ContentHash::kPiece * 2 + 1000, '\0');
  for (std::size_t i = 0; i < base.size(); i += 7) base[i] = static_cast<char>(i * 31);
  const std::uint64_t original = HashInPieces(base);
  ContentHash whole;
  whole.Add(base);
  EXPECT_EQ(original, whole.Value()) << "pieces and the whole agree";

  struct Case {
    const char* what;
    std::function<void(std::string&)> change;
  };
  const Case kCases[] = {
      {"first byte", [](std::string& b) { b[0] ^= 1; }},
      {"last byte of a piece", [](std::string& b) { b[ContentHash::kPiece - 1] ^= 0x80; }},
      {"in the tail after the last whole block", [](std::string& b) { b[b.size() - 3] ^= 4; }},
      {"two bytes swapped", [](std::string& b) { std::swap(b[7], b[14]); }},
      // The top bit of two words of one lane: a multiplication alone never carries it down.
      {"the top bits of two words of one lane", [](std::string& b) {
         b[7] ^= static_cast<char>(0x80);
         b[39] ^= static_cast<char>(0x80);
       }},
      {"a zero added", [](std::string& b) { b.push_back('\0'); }},
      {"the last byte taken away", [](std::string& b) { b.pop_back(); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::string changed = base;
    c.change(changed);
    EXPECT_NE(original, HashInPieces(changed));
  }
}

// Every pair of changes to the top bytes of two words that one lane takes in: with a lane
// that only multiplied, 1 in 256 of these gave the hash of the unchanged bytes.
TEST(ContentHash, ChangesToTheHighBytesOfOneLaneDoNotCancel) {
  std::string bytes(64, '\x5A');
  const std::uint64_t original = HashInPieces(bytes);
  int same = 0;
  for (int a = 1; a < 256; ++a) {
    for (int b = 1; b < 256; ++b) {
      std::string changed = bytes;
      changed[7] = static_cast<char>(changed[7] ^ a);
      changed[39] = static_cast<char>(changed[39] ^ b);
      same += HashInPieces(changed) == original ? 1 : 0;
    }
  }
  EXPECT_EQ(0, same);
}

// Pieces of any size (empty ones too), and a value taken part-way, give the hash of the
// whole.
TEST(ContentHash, PiecesOfAnySizeGiveTheHashOfTheWhole) {
  std::string bytes(ContentHash::kPiece + 5000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 + (i >> 9));
  ContentHash whole;
  whole.Add(bytes);
  for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{31}, std::size_t{32},
                                  std::size_t{33}, std::size_t{4096}, ContentHash::kPiece}) {
    SCOPED_TRACE(piece);
    ContentHash pieces;
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
      pieces.Add(std::string_view(bytes).substr(at, piece));
      pieces.Add(std::string_view());
      if (at == 64 * piece) (void)pieces.Value();
    }
    EXPECT_EQ(whole.Value(), pieces.Value());
  }
}

}  // namespace
}  // namespace vantrel
