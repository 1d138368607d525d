#include "common/content_hash.h"

#include <algorithm>
#include <cstring>

namespace vantrel {
namespace {

std::uint64_t Word(const char* at) {
  std::uint64_t w;
  std::memcpy(&w, at, sizeof w);
  return w;
}

// Each lane takes in its word multiplied, then turns by 31 bits and is multiplied again: a
// multiplication carries bits only upwards, and the turn brings the high ones back down, so
// a change in any bit of a word reaches every bit of the lane within two words. Four lanes
// keep the multiplications from waiting on each other.
constexpr std::uint64_t kStep = 0x9FB21C651E98DF25u;
constexpr std::uint64_t kTake = 0xC2B2AE3D27D4EB4Fu;

std::uint64_t Step(std::uint64_t lane, std::uint64_t word) {
  lane += word * kTake;
  lane = (lane << 31) | (lane >> 33);
  return lane * kStep;
}

void TakeBlock(std::uint64_t (&lanes)[4], const char* block) {
  for (std::size_t lane = 0; lane < 4; ++lane) lanes[lane] = Step(lanes[lane], Word(block + 8 * lane));
}

}  // namespace

void ContentHash::Add(std::string_view bytes) {
  if (bytes.empty()) return;
  const char* at = bytes.data();
  std::size_t left = bytes.size();
  length_ += left;
  if (pending_size_ > 0) {
    const std::size_t take = std::min(left, sizeof pending_ - pending_size_);
    std::memcpy(pending_ + pending_size_, at, take);
    pending_size_ += take;
    at += take;
    left -= take;
    if (pending_size_ < sizeof pending_) return;
    TakeBlock(lanes_, pending_);
    pending_size_ = 0;
  }
  for (; left >= 32; at += 32, left -= 32) TakeBlock(lanes_, at);
  if (left > 0) {
    std::memcpy(pending_, at, left);
    pending_size_ = left;
  }
}

std::uint64_t ContentHash::Value() const {
  std::uint64_t lanes[4] = {lanes_[0], lanes_[1], lanes_[2], lanes_[3]};
  // The tail, padded with zeros (the length tells it from real zeros).
  if (pending_size_ > 0) {
    char block[32] = {};
    std::memcpy(block, pending_, pending_size_);
    TakeBlock(lanes, block);
  }
  std::uint64_t value = length_;
  for (const std::uint64_t lane : lanes) {
    value = Step(value, lane);
    value ^= value >> 29;
  }
  return value;
}

}  // namespace vantrel
