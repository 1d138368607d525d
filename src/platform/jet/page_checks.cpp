#include "platform/jet/page_checks.h"

#include "platform/jet/jet_format.h"

namespace vantrel::jet {
namespace {

constexpr std::uint32_t kOffsetMask = 0x1FFF;
// An inline map starts with its type byte and the first page its bitmap covers.
constexpr std::size_t kInlineMapHead = 5;


}  // namespace

std::string CheckRow(PageBytes page, std::size_t row_count_offset, std::uint32_t row,
                     std::size_t* start, std::size_t* end) {
  if (!page.data || page.size < row_count_offset + 2) return "page unreadable";
  if (page.data[0] != kDataPageType) return "not a data page";
  const std::size_t rows = Le16(page.data + row_count_offset);
  const std::size_t table_end = row_count_offset + 2 + rows * 2;
  if (table_end > page.size) return "row table overflows its page";
  if (row >= rows) return "no such row";
  const std::size_t s =
      Le16(page.data + row_count_offset + 2 + std::size_t{row} * 2) & kOffsetMask;
  const std::size_t e =
      row == 0 ? page.size : Le16(page.data + row_count_offset + std::size_t{row} * 2) & kOffsetMask;
  if (s < table_end || s > e || e > page.size) return "row outside its page";
  if (start) *start = s;
  if (end) *end = e;
  return "";
}

std::string CheckUsageMap(const unsigned char* map, std::size_t size, std::size_t page_count) {
  if (!map || size == 0) return "empty usage map";
  switch (map[0]) {
    case 0:
      if (size < kInlineMapHead) return "usage map too short";
      return "";
    case 1:
      for (std::size_t at = 1; at + 4 <= size; at += 4) {
        const std::uint32_t page = Le32(map + at);
        if (page >= page_count) return "usage map names a page outside the file";
      }
      return "";
    default:
      return "unknown usage map type";
  }
}

std::string CheckDefinitionCounts(const DefinitionCounts& c, std::size_t length) {
  // Smallest sizes of the parts the header counts: a column name (its 2-byte length), a real
  // index's section (Jet 3 is the smaller format) and a logical index's section.
  constexpr std::size_t kName = 2, kRealSection = 39, kLogicalSection = 20;
  constexpr std::size_t kMaxIndexes = 1000;  // far above what the engine allows a table
  if (c.real_indexes > kMaxIndexes || c.logical_indexes > kMaxIndexes) return "too many indexes";
  const std::size_t need = c.header + c.real_indexes * (c.real_index_entry + kRealSection) +
                           c.columns * (c.column_entry + kName) + c.logical_indexes * kLogicalSection;
  if (need > length) return "columns and indexes overrun the definition";
  return "";
}

std::string CheckPgRowPage(std::uint32_t pg_row, std::size_t page_count) {
  const std::uint32_t page = pg_row >> 8;
  if (page == 0 || page >= page_count) return "row reference outside the file";
  return "";
}

}  // namespace vantrel::jet
