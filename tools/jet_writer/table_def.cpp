/*
 * Builds a table definition as one byte string and spreads it over its pages. TableDefPageCount()
 * turns the string's size into the number of pages to allocate, and WriteTableDef() needs that
 * many, in chain order. The string keeps its first 8 bytes for the page header, so only
 * continuation pages need a header added in front of their data.
 */
#include "jet_writer/table_def.h"

#include <algorithm>
#include <cstring>

#include "jet_writer/byte_io.h"
#include "jet_writer/text_encoding.h"

namespace jet_writer {

namespace {

constexpr std::size_t kHeaderSize = 63;
constexpr std::size_t kColumnEntrySize = 25;
constexpr std::size_t kContinuationHeader = 8;
constexpr std::size_t kContinuationData = kPageSize - kContinuationHeader;
// A constant every definition carries, in the header and in each column entry.
constexpr std::uint32_t kDefMagic = 1625;

}  // namespace

std::vector<std::uint8_t> BuildTableDef(const TableLayout& layout, const TableDefInfo& info) {
  const std::size_t count = layout.columns.size();
  std::vector<std::uint8_t> def(kHeaderSize + kColumnEntrySize * count, 0);
  // Valid only until the names below grow |def|; later writes fetch data() anew.
  std::uint8_t* h = def.data();
  PutU8(h, 0x02);
  PutU8(h + 1, 0x01);
  PutU32(h + 12, kDefMagic);
  PutU32(h + 16, info.row_count);
  PutU8(h + 24, 0x01);
  PutU8(h + 40, info.table_type);
  PutU16(h + 41, static_cast<unsigned>(count));
  PutU16(h + 43, static_cast<unsigned>(layout.var_columns.size()));
  PutU16(h + 45, static_cast<unsigned>(count));
  PutU32(h + 55, info.owned_map);
  PutU32(h + 59, info.free_map);

  for (const ColumnLayout& col : layout.columns) {
    // Column 2's entry starts at 63 + 2 * 25 = 113.
    std::uint8_t* e = def.data() + kHeaderSize + kColumnEntrySize * col.number;
    PutU8(e, col.spec.code);
    PutU32(e + 1, kDefMagic);
    PutU16(e + 5, col.number);
    PutU16(e + 7, col.var_index);
    PutU16(e + 9, col.number);
    if (col.spec.code == kCodeText || col.spec.code == kCodeMemo) {
      PutU16(e + 11, 1033);  // general sort order, version 0
    }
    PutU8(e + 15, col.flags);
    PutU8(e + 16, col.extra_flags);
    PutU16(e + 21, col.fixed_offset);
    PutU16(e + 23, col.length);
  }

  std::vector<std::uint8_t> name;
  for (const ColumnLayout& col : layout.columns) {
    name.clear();
    AppendUcs2(Utf8ToUtf16(col.spec.name).value_or(u""), name);
    const std::size_t at = def.size();
    def.resize(at + 2 + name.size());
    // The length counts bytes, not characters: "Id" is stored with length 4.
    PutU16(def.data() + at, static_cast<unsigned>(name.size()));
    std::copy(name.begin(), name.end(), def.begin() + static_cast<std::ptrdiff_t>(at + 2));
  }
  def.push_back(0xFF);
  def.push_back(0xFF);
  // The total, end marker included, is known only now.
  PutU32(def.data() + 8, static_cast<std::uint32_t>(def.size()));
  return def;
}

std::size_t TableDefPageCount(std::size_t size) {
  if (size <= kPageSize) return 1;
  // 5000 bytes leave 904 past the first page and take 2 pages; 8184 still fit in 2, while 8185
  // take 3.
  return 1 + (size - kPageSize + kContinuationData - 1) / kContinuationData;
}

void WriteTableDef(PageStore& store, std::span<const std::uint32_t> pages,
                   std::span<const std::uint8_t> def) {
  std::size_t done = 0;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    std::uint8_t* page = store.Page(pages[i]);
    const std::size_t header = i == 0 ? 0 : kContinuationHeader;
    const std::size_t take = std::min(def.size() - done, kPageSize - header);
    std::memcpy(page + header, def.data() + done, take);
    done += take;
    const std::size_t used = header + take;
    // Written after the copy, because on the first page these 8 bytes overlay the start of the
    // definition.
    PutU8(page, 0x02);
    PutU8(page + 1, 0x01);
    // The bytes left less 8, held at 0 when the page is full: 1000 used gives 3088.
    PutU16(page + 2, static_cast<unsigned>(used + 8 >= kPageSize ? 0 : kPageSize - used - 8));
    PutU32(page + 4, i + 1 < pages.size() ? pages[i + 1] : 0);
  }
}

}  // namespace jet_writer
