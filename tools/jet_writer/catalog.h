#pragma once
// The catalog table MSysObjects, whose definition is always on page 2: its columns and
// its rows (the Tables, Databases and Relationships containers, itself, one row per user
// table with the table's first definition page as its Id).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/date_time.h"
#include "jet_writer/jet_writer.h"
#include "jet_writer/table_layout.h"

namespace jet_writer {

inline constexpr std::uint32_t kCatalogPage = 2;
inline constexpr const char* kCatalogName = "MSysObjects";

struct CatalogTable {
  std::string name;
  std::uint32_t def_page = 0;
};

std::vector<ColumnSpec> CatalogColumns();
std::vector<std::vector<Value>> CatalogRows(std::span<const CatalogTable> tables,
                                            const vantrel::DateTime& created);

}  // namespace jet_writer
