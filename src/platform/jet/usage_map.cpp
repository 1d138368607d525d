/*
 * Turns a usage-map row into the list of page numbers whose bits are set in it. UsageMapPages
 * locates the row through FindRow, then either reads the bitmap held in the row or follows the
 * row's page numbers to bitmap pages. Both ways end in AddBitmap, which appends to one vector in
 * the order it meets the bits. A failure on the way returns a status that names a page, and the
 * pages gathered so far are dropped.
 */
#include "platform/jet/usage_map.h"

#include "common/number_text.h"
#include "platform/jet/page_checks.h"

namespace vantrel::jet {
namespace {

constexpr unsigned char kInlineMap = 0;
constexpr std::size_t kInlineHead = 5;
// A bitmap page starts with its type byte, a 1 and two unused bytes.
constexpr std::size_t kBitmapPageHead = 4;

Status Damaged(std::uint64_t page, const std::string& what) {
  return Status(ErrorCode::kInvalidInput, "page " + IntText(static_cast<std::int64_t>(page)) + ": " + what);
}

// Adds the pages whose bits are set in |bitmap|, bit k standing for page |first| + k.
Status AddBitmap(const unsigned char* bitmap, std::size_t size, std::uint64_t first,
                 std::size_t page_count, std::uint32_t map_page, std::vector<std::uint32_t>& out) {
  for (std::size_t byte = 0; byte < size; ++byte) {
    if (bitmap[byte] == 0) continue;
    for (int bit = 0; bit < 8; ++bit) {
      if (!(bitmap[byte] & (1u << bit))) continue;
      // The sum is 64 bits wide, so a start near the 32-bit limit cannot wrap round to a page
      // inside the file; the narrowing below comes after the range check. With first 100, bit 3 of
      // byte 2 is page 100 + 16 + 3 = 119.
      const std::uint64_t page = first + byte * 8 + static_cast<std::uint64_t>(bit);
      if (page >= page_count)
        return Damaged(map_page, "usage map names page " + IntText(static_cast<std::int64_t>(page)) +
                                     ", outside the file");
      out.push_back(static_cast<std::uint32_t>(page));
    }
  }
  return Status::Ok();
}

}  // namespace

Result<RowSpan> FindRow(const PageSource& pages, const JetFormat& format, std::uint32_t page,
                        std::uint32_t row) {
  const unsigned char* p = pages.Page(page);
  // Page 0 is refused as a row's page even when the source can supply it.
  if (page == 0 || !p) return Damaged(page, "row reference outside the file");
  RowSpan span;
  const std::string problem = CheckRow({p, pages.page_size()}, format.row_count_at, row, &span.start, &span.end);
  if (!problem.empty()) return Damaged(page, problem);
  return span;
}

Result<std::vector<std::uint32_t>> UsageMapPages(const PageSource& pages, const JetFormat& format,
                                                 std::uint32_t pg_row) {
  // The low byte is the row and the rest the page: 0x1203 is row 3 of page 18.
  const std::uint32_t map_page = pg_row >> 8;
  auto span = FindRow(pages, format, map_page, pg_row & 0xFF);
  if (!span.ok()) return span.status();
  const unsigned char* row = pages.Page(map_page) + span.value().start;
  const std::size_t size = span.value().end - span.value().start;
  if (std::string problem = CheckUsageMap(row, size, pages.page_count()); !problem.empty())
    return Damaged(map_page, problem);
  std::vector<std::uint32_t> out;
  if (row[0] == kInlineMap) {
    VANTREL_RETURN_IF_ERROR(
        AddBitmap(row + kInlineHead, size - kInlineHead, Le32(row + 1), pages.page_count(), map_page, out));
    return out;
  }
  const std::size_t bitmap_size = pages.page_size() - kBitmapPageHead;
  for (std::size_t k = 0; 1 + k * 4 + 4 <= size; ++k) {
    const std::uint32_t bitmap_page = Le32(row + 1 + k * 4);
    // An empty entry is skipped but still counts in k, so the entries after it keep their page
    // ranges.
    if (bitmap_page == 0) continue;
    const unsigned char* p = pages.Page(bitmap_page);
    if (p[0] != kUsageBitmapPageType) return Damaged(bitmap_page, "not a usage bitmap page");
    // With 4096-byte pages a bitmap covers 4092 * 8 = 32736 pages, so entry 2 starts at page
    // 65472.
    VANTREL_RETURN_IF_ERROR(AddBitmap(p + kBitmapPageHead, bitmap_size, std::uint64_t{k} * bitmap_size * 8,
                                      pages.page_count(), bitmap_page, out));
  }
  return out;
}

}  // namespace vantrel::jet
