#pragma once
// Data pages: rows laid down from the page end backwards, each starting where the one
// before it ends, with the offset table after the 14-byte header. The same page layout
// holds table rows, usage-map rows and long-value (LVAL) rows.

#include <cstdint>
#include <span>
#include <vector>

#include "jet_writer/page_store.h"

namespace jet_writer {

inline constexpr std::size_t kMaxRowsPerPage = 255;
inline constexpr std::size_t kDataPageHeader = 14;
// Owner field of long-value pages: ASCII "LVAL".
inline constexpr std::uint32_t kLvalOwner = 0x4C41564C;

void InitDataPage(std::uint8_t* page, std::uint32_t owner);
bool PageHasRoomFor(const std::uint8_t* page, std::size_t row_size);
// Requires PageHasRoomFor(page, row.size()); returns the new row's number.
unsigned AppendRow(std::uint8_t* page, std::span<const std::uint8_t> row);

// Adds rows to pages of one owner, starting a new page when the current one is full.
class DataPageWriter {
 public:
  DataPageWriter(PageStore& store, std::uint32_t owner) : store_(store), owner_(owner) {}
  // |row| must fit an empty page. Returns the row's pg_row reference.
  std::uint32_t Add(std::span<const std::uint8_t> row);
  const std::vector<std::uint32_t>& pages() const { return pages_; }

 private:
  PageStore& store_;
  std::uint32_t owner_;
  std::vector<std::uint32_t> pages_;
};

}  // namespace jet_writer
