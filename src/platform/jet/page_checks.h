#pragma once
// Checks on the bytes of a Jet file that the reader makes before it follows what they say:
// page numbers, row offsets, map lengths and declared counts come from the file, and on a
// damaged, truncated or half-written file they point anywhere. Each check returns an empty
// string when the bytes are sound, otherwise what is wrong.

#include <cstddef>
#include <cstdint>
#include <string>

namespace vantrel::jet {

// One page's bytes (decrypted).
struct PageBytes {
  const unsigned char* data = nullptr;
  std::size_t size = 0;
};

// The row |row| of the data page |page|: "" and its [start, end) within the page when the
// page is a data page, the row exists, and its bytes lie inside the page after the row
// offset table. |row_count_offset| is where the page stores its row count.
std::string CheckRow(PageBytes page, std::size_t row_count_offset, std::uint32_t row,
                     std::size_t* start, std::size_t* end);

// A usage map row as the table definition's pg_row names it: an inline map (type 0) needs
// its 5-byte head; a reference map (type 1) may only name pages inside the file. No other
// type exists.
std::string CheckUsageMap(const unsigned char* map, std::size_t size, std::size_t page_count);

// The page named by a pg_row (page << 8 | row) lies inside a file of |page_count| pages and
// is not the header page.
std::string CheckPgRowPage(std::uint32_t pg_row, std::size_t page_count);

// The counts a table definition declares, with the smallest bytes each entry takes.
struct DefinitionCounts {
  std::size_t header = 0;        // bytes before the column entries, without index entries
  std::size_t columns = 0;
  std::size_t column_entry = 0;  // bytes of one column entry
  std::size_t real_indexes = 0;
  std::size_t real_index_entry = 0;  // bytes of one real index's entry in the header
  std::size_t logical_indexes = 0;
};

// The declared columns and indexes fit in a definition of |length| bytes: four damaged
// bytes of a count must not make the reader allocate without limit or read beyond the
// definition.
std::string CheckDefinitionCounts(const DefinitionCounts& counts, std::size_t length);

}  // namespace vantrel::jet
