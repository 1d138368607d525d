// The byte checks that stand between a damaged file and the reader.

#include "platform/jet/page_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantrel::jet {
namespace {

// The row count sits at byte 12 and the two-byte row offsets follow from byte 14, so a page with
// one row has its table end at byte 16.
constexpr std::size_t kRowCountOffset = 12;

// A 64-byte data page with rows of the given [start, end) spans: row 0 ends at the page end
// and each later row ends where the one before it starts.
std::vector<unsigned char> DataPage(const std::vector<unsigned>& starts) {
  std::vector<unsigned char> page(64, 0);
  page[0] = 0x01;
  // Only the low byte of the count is written; the high byte stays zero. The 64 bytes have room
  // for 25 offsets from byte 14 on, and a longer |starts| would write past the vector.
  page[kRowCountOffset] = static_cast<unsigned char>(starts.size());
  for (std::size_t i = 0; i < starts.size(); ++i) {
    // Offsets go low byte first: 0x4000 | 40 is stored as 0x28, 0x40.
    page[kRowCountOffset + 2 + i * 2] = starts[i] & 0xFF;
    page[kRowCountOffset + 3 + i * 2] = starts[i] >> 8;
  }
  return page;
}

TEST(PageChecks, RowMustLieInsideItsDataPage) {
  struct Case {
    const char* name;
    std::vector<unsigned char> page;
    std::uint32_t row;
    const char* want;  // "" = sound
    std::size_t start, end;
  };
  auto not_data = DataPage({40});
  not_data[0] = 0x02;
  auto many_rows = DataPage({40});
  many_rows[kRowCountOffset] = 40;  // 40 entries do not fit in 64 bytes
  // Row 1 of {200, 50} starts soundly at 50 but takes its end, 200, from row 0. {15} fails because
  // 15 lies below the table's end at 16, though inside the page.
  const Case cases[] = {
      {"row 0 runs to the page end", DataPage({40, 30}), 0, "", 40, 64},
      {"row 1 ends where row 0 starts", DataPage({40, 30}), 1, "", 30, 40},
      {"flag bits are not part of the offset", DataPage({0x4000 | 40}), 0, "", 40, 64},
      {"empty row", DataPage({40, 40}), 1, "", 40, 40},
      {"no such row", DataPage({40}), 1, "no such row", 0, 0},
      {"not a data page", not_data, 0, "not a data page", 0, 0},
      {"row table overflows", many_rows, 0, "row table overflows its page", 0, 0},
      {"start beyond the page", DataPage({100}), 0, "row outside its page", 0, 0},
      {"start inside the row table", DataPage({15}), 0, "row outside its page", 0, 0},
      {"start after its end", DataPage({30, 40}), 1, "row outside its page", 0, 0},
      {"end beyond the page", DataPage({200, 50}), 1, "row outside its page", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t start = 0, end = 0;
    EXPECT_EQ(c.want, CheckRow({c.page.data(), c.page.size()}, kRowCountOffset, c.row, &start, &end));
    if (std::string(c.want).empty()) {
      EXPECT_EQ(c.start, start);
      EXPECT_EQ(c.end, end);
    }
  }
  // Null outputs go in here, so an unreadable page must be refused before anything is written
  // through them.
  EXPECT_EQ("page unreadable", CheckRow({nullptr, 0}, kRowCountOffset, 0, nullptr, nullptr));
}

TEST(PageChecks, UsageMapMustBeWalkable) {
  // Pages 0 to 9 exist: 9 is the last number a map may name and 10 the first outside.
  constexpr std::size_t kPages = 10;
  struct Case {
    const char* name;
    std::vector<unsigned char> map;
    const char* want;
  };
  // After the type byte a reference map holds four-byte page numbers, low byte first. The one
  // beyond the file names page 0 and then page 10, so the check has to go on past a zero entry;
  // two leftover 0xFF bytes make no whole entry.
  const Case cases[] = {
      {"inline map", {0, 0, 0, 0, 0, 0xFF}, ""},
      {"inline map without bitmap", {0, 3, 0, 0, 0}, ""},
      {"inline map cut short", {0, 3, 0}, "usage map too short"},
      {"no bytes", {}, "empty usage map"},
      {"reference map inside the file", {1, 9, 0, 0, 0, 0, 0, 0, 0}, ""},
      {"reference map beyond the file", {1, 0, 0, 0, 0, 10, 0, 0, 0},
       "usage map names a page outside the file"},
      {"reference map, trailing bytes ignored", {1, 9, 0, 0, 0, 0xFF, 0xFF}, ""},
      {"unknown type", {2, 0, 0, 0, 0}, "unknown usage map type"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.want, CheckUsageMap(c.map.empty() ? nullptr : c.map.data(), c.map.size(), kPages));
  }
}

TEST(PageChecks, DeclaredColumnsAndIndexesMustFitTheDefinition) {
  // A Jet 4 header: 63 bytes, 25-byte columns, 12-byte real index entries.
  auto counts = [](std::size_t columns, std::size_t real, std::size_t logical) {
    return DefinitionCounts{63, columns, 25, real, 12, logical};
  };
  struct Case {
    const char* name;
    DefinitionCounts counts;
    std::size_t length;
    const char* want;
  };
  // At 20 bytes for a logical index, 204 of them fill 63 + 4080 = 4143 bytes exactly and a 205th
  // does not fit. 310 column entries alone take 63 + 7750 = 7813 of 8184 bytes, so that refusal
  // depends on counting more for a column than its entry.
  const Case cases[] = {
      {"two columns, one index", counts(2, 1, 1), 4096, ""},
      {"exactly filling one page", counts(0, 0, 204), 63 + 204 * 20, ""},
      {"one index too many for the page", counts(0, 0, 205), 63 + 204 * 20,
       "columns and indexes overrun the definition"},
      {"columns over a two-page definition", counts(150, 0, 0), 4096 + 4088, ""},
      {"columns beyond it", counts(310, 0, 0), 4096 + 4088, "columns and indexes overrun the definition"},
      {"index count from damaged bytes", counts(2, 0xFFFFFFFF, 1), 4096, "too many indexes"},
      {"logical count from damaged bytes", counts(2, 1, 0x01000000), 4096, "too many indexes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.want, CheckDefinitionCounts(c.counts, c.length));
  }
}

}  // namespace
}  // namespace vantrel::jet
