#pragma once
// Usage maps in the inline form: 00, the first page covered (4 bytes), then a bitmap in
// which bit k (least significant first) stands for page start + k.

#include <cstdint>
#include <span>
#include <vector>

namespace jet_writer {

// Access writes 64-byte bitmaps; a longer one covers tables of more than 512 pages.
inline constexpr std::size_t kMinMapBitmap = 64;

// A map with the bits of |pages| (ascending) set, starting at the first of them (or at
// |empty_start| when there are none).
std::vector<std::uint8_t> InlineMapRow(std::span<const std::uint32_t> pages,
                                       std::uint32_t empty_start = 0);

// Page 1's map of the whole file: a set bit marks a free page, here every page from
// |page_count| up to the end of the 512 pages it covers.
std::vector<std::uint8_t> GlobalMapRow(std::uint32_t page_count);

}  // namespace jet_writer
