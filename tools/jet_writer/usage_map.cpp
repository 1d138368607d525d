/*
 * Builds usage map rows: a zero type byte, a four-byte start page and a bitmap with one bit for
 * each page.
 */
#include "jet_writer/usage_map.h"

#include <algorithm>

#include "jet_writer/byte_io.h"

namespace jet_writer {

std::vector<std::uint8_t> InlineMapRow(std::span<const std::uint32_t> pages,
                                       std::uint32_t empty_start) {
  const std::uint32_t start = pages.empty() ? empty_start : pages.front();
  // Relies on ascending order: back() must be the highest page, or bits would fall outside the
  // row.
  const std::size_t span = pages.empty() ? 0 : pages.back() - start + 1;
  const std::size_t bitmap = std::max(kMinMapBitmap, (span + 7) / 8);
  std::vector<std::uint8_t> row(5 + bitmap, 0);
  PutU32(row.data() + 1, start);
  for (std::uint32_t page : pages) {
    // With start 10, page 21 is bit 11: bit 3 of row[6].
    const std::uint32_t bit = page - start;
    row[5 + bit / 8] |= static_cast<std::uint8_t>(1u << (bit % 8));
  }
  return row;
}

std::vector<std::uint8_t> GlobalMapRow(std::uint32_t page_count) {
  std::vector<std::uint8_t> row(5 + kMinMapBitmap, 0);
  for (std::uint32_t page = page_count; page < kMinMapBitmap * 8; ++page) {
    row[5 + page / 8] |= static_cast<std::uint8_t>(1u << (page % 8));
  }
  return row;
}

}  // namespace jet_writer
