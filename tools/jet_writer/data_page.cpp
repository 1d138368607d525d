/*
 * Packs rows into pages from both ends: the table of row offsets grows up from the header while
 * the row bytes grow down from the page end. DataPageWriter fills its newest page and allocates
 * another when a row no longer fits, without going back to earlier pages.
 */
#include "jet_writer/data_page.h"

#include <cstring>

#include "jet_writer/byte_io.h"

namespace jet_writer {

namespace {

unsigned RowCount(const std::uint8_t* page) { return GetU16(page + 12); }

// Where the lowest row starts: the page end when the page is empty.
unsigned LowestRowStart(const std::uint8_t* page) {
  const unsigned rows = RowCount(page);
  return rows == 0 ? kPageSize : GetU16(page + kDataPageHeader + 2 * (rows - 1));
}

}  // namespace

// Leaves the row count at offset 12 unwritten, so the page must arrive zero-filled.
void InitDataPage(std::uint8_t* page, std::uint32_t owner) {
  PutU8(page, 0x01);
  PutU8(page + 1, 0x01);
  PutU16(page + 2, kPageSize - kDataPageHeader);
  PutU32(page + 4, owner);
}

bool PageHasRoomFor(const std::uint8_t* page, std::size_t row_size) {
  const unsigned rows = RowCount(page);
  if (rows >= kMaxRowsPerPage) return false;
  // Counts one more entry than there are rows, since the new row needs an offset too.
  const std::size_t table_end = kDataPageHeader + 2 * (rows + 1);
  return table_end + row_size <= LowestRowStart(page);
}

// Call only after PageHasRoomFor agrees. Rows of 100 and then 50 bytes start at kPageSize - 100
// and kPageSize - 150.
unsigned AppendRow(std::uint8_t* page, std::span<const std::uint8_t> row) {
  const unsigned rows = RowCount(page);
  const unsigned start = LowestRowStart(page) - static_cast<unsigned>(row.size());
  if (!row.empty()) std::memcpy(page + start, row.data(), row.size());
  PutU16(page + kDataPageHeader + 2 * rows, start);
  PutU16(page + 12, rows + 1);
  PutU16(page + 2, start - (kDataPageHeader + 2 * (rows + 1)));
  return rows;
}

std::uint32_t DataPageWriter::Add(std::span<const std::uint8_t> row) {
  if (pages_.empty() || !PageHasRoomFor(store_.Page(pages_.back()), row.size())) {
    const std::uint32_t page = store_.Allocate();
    InitDataPage(store_.Page(page), owner_);
    pages_.push_back(page);
  }
  const std::uint32_t page = pages_.back();
  return PageRow(page, AppendRow(store_.Page(page), row));
}

}  // namespace jet_writer
