#pragma once
// Table definitions: one byte string (header, 25-byte column entries, column names, FF FF)
// laid over a first TDEF page and as many continuation pages as it needs, each
// continuation page holding an 8-byte page header and the next 4088 bytes.

#include <cstdint>
#include <span>
#include <vector>

#include "jet_writer/page_store.h"
#include "jet_writer/table_layout.h"

namespace jet_writer {

inline constexpr std::uint8_t kUserTable = 0x4E;
inline constexpr std::uint8_t kSystemTable = 0x53;

struct TableDefInfo {
  std::uint8_t table_type = kUserTable;
  std::uint32_t row_count = 0;
  std::uint32_t owned_map = 0;  // pg_row of the map of the table's data pages
  std::uint32_t free_map = 0;   // pg_row of the map of pages with free space
};

std::vector<std::uint8_t> BuildTableDef(const TableLayout& layout, const TableDefInfo& info);

// Pages a definition of |size| bytes takes.
std::size_t TableDefPageCount(std::size_t size);

// Lays |def| over |pages| (TableDefPageCount(def.size()) of them), chaining them.
void WriteTableDef(PageStore& store, std::span<const std::uint32_t> pages,
                   std::span<const std::uint8_t> def);

}  // namespace jet_writer
