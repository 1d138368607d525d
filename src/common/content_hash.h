#pragma once
// The hash of a file's content: the same bytes give the same value in one run of the
// program (nothing stores it); a change gives another, but for a chance of about one in
// 2^64 (not against a writer that means to collide).

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vantrel {

class ContentHash {
 public:
  // The next |bytes| of the content, in pieces of any size.
  void Add(std::string_view bytes);
  // The hash of everything added so far; more may be added after.
  std::uint64_t Value() const;

  // The piece size readers that hash a whole file use.
  static constexpr std::size_t kPiece = 1 << 20;

 private:
  std::uint64_t lanes_[4] = {0x9E3779B97F4A7C15u, 0xC2B2AE3D27D4EB4Fu, 0x165667B19E3779F9u, 0x27D4EB2F165667C5u};
  std::uint64_t length_ = 0;
  // The bytes of a block of 32 not yet taken in.
  char pending_[32] = {};
  std::size_t pending_size_ = 0;
};

}  // namespace vantrel
