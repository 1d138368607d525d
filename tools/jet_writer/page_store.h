#pragma once
// The file being built, as a growing run of zero-filled 4096-byte pages held in memory.
// Page pointers are valid only until the next Allocate().

#include <cstdint>
#include <vector>

namespace jet_writer {

inline constexpr std::uint32_t kPageSize = 4096;

class PageStore {
 public:
  // Appends a zero-filled page and returns its number.
  std::uint32_t Allocate();
  std::uint32_t page_count() const { return static_cast<std::uint32_t>(bytes_.size() / kPageSize); }
  std::uint8_t* Page(std::uint32_t number) {
    return bytes_.data() + std::size_t{number} * kPageSize;
  }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace jet_writer
