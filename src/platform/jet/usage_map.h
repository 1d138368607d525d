#pragma once
// Usage maps: the rows that list the pages of a table. An inline map is a bitmap over pages
// from a start page; a reference map names bitmap pages, each covering a fixed run of pages.

#include <cstdint>
#include <vector>

#include "common/status.h"
#include "platform/jet/jet_format.h"
#include "platform/jet/page_source.h"

namespace vantrel::jet {

// The bytes of the data-page row |row| of page |page|, as [start, end) within the page.
// Fails with kInvalidInput naming the page when the page is not a data page or the row lies
// outside it.
struct RowSpan {
  std::size_t start = 0;
  std::size_t end = 0;
};
Result<RowSpan> FindRow(const PageSource& pages, const JetFormat& format, std::uint32_t page,
                        std::uint32_t row);

// The pages the map at |pg_row| (page << 8 | row) lists, in ascending order. Every listed
// page lies inside the file; a map that names a page outside it, a bitmap page that is not
// one, or a map row outside its page fails with kInvalidInput naming the page.
Result<std::vector<std::uint32_t>> UsageMapPages(const PageSource& pages, const JetFormat& format,
                                                 std::uint32_t pg_row);

}  // namespace vantrel::jet
