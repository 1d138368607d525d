/*
 * Supplies the column list and the rows of the catalog table. The two are tied by position: Row
 * fills cells by index, and those indexes must match the order of CatalogColumns. Rows refer to
 * each other by number, a row's ParentId being the Id of the container it belongs to.
 */
#include "jet_writer/catalog.h"

namespace jet_writer {

namespace {

constexpr std::int64_t kTablesContainer = 0x0F000001;
constexpr std::int64_t kDatabasesContainer = 0x0F000002;
constexpr std::int64_t kRelationshipsContainer = 0x0F000003;
// Serves only as the parent of the three containers; no row is made with this Id.
constexpr std::int64_t kTopContainer = 0x0F000000;
constexpr std::int64_t kTypeTable = 1;
constexpr std::int64_t kTypeContainer = 3;
// 0x80000000 as the signed Long the Flags column holds: a system object.
constexpr std::int64_t kSystemFlags = -2147483648LL;
// Must equal the number of entries in CatalogColumns, so that each row has a cell for each column.
constexpr std::size_t kColumns = 17;

// Cells not set here, such as Owner at index 6 and everything from Database at index 8 on, stay
// Null.
std::vector<Value> Row(std::int64_t id, std::int64_t parent, const std::string& name,
                       std::int64_t type, std::int64_t flags, const vantrel::DateTime& created) {
  std::vector<Value> row(kColumns, Null{});
  row[0] = id;
  row[1] = parent;
  row[2] = name;
  row[3] = type;
  row[4] = created;
  row[5] = created;
  row[7] = flags;
  return row;
}

}  // namespace

std::vector<ColumnSpec> CatalogColumns() {
  return {
      {"Id", kCodeLong, 0},
      {"ParentId", kCodeLong, 0},
      {"Name", kCodeText, 255},
      {"Type", kCodeInteger, 0},
      {"DateCreate", kCodeDateTime, 0},
      {"DateUpdate", kCodeDateTime, 0},
      {"Owner", kCodeBinary, 255},
      {"Flags", kCodeLong, 0},
      {"Database", kCodeMemo, 0},
      {"Connect", kCodeMemo, 0},
      {"ForeignName", kCodeText, 255},
      {"RmtInfoShort", kCodeBinary, 255},
      {"RmtInfoLong", kCodeOle, 0},
      {"Lv", kCodeOle, 0},
      {"LvProp", kCodeOle, 0},
      {"LvModule", kCodeOle, 0},
      {"LvExtra", kCodeOle, 0},
  };
}

std::vector<std::vector<Value>> CatalogRows(std::span<const CatalogTable> tables,
                                            const vantrel::DateTime& created) {
  std::vector<std::vector<Value>> rows;
  rows.push_back(
      Row(kTablesContainer, kTopContainer, "Tables", kTypeContainer, kSystemFlags, created));
  rows.push_back(
      Row(kDatabasesContainer, kTopContainer, "Databases", kTypeContainer, kSystemFlags, created));
  rows.push_back(Row(kRelationshipsContainer, kTopContainer, "Relationships", kTypeContainer,
                     kSystemFlags, created));
  rows.push_back(
      Row(kCatalogPage, kTablesContainer, kCatalogName, kTypeTable, kSystemFlags, created));
  // A user table whose definition starts on page 40 gets Id 40, the Tables container as parent and
  // flags 0. With the four fixed rows before them, two user tables give six rows.
  for (const CatalogTable& table : tables) {
    rows.push_back(Row(table.def_page, kTablesContainer, table.name, kTypeTable, 0, created));
  }
  return rows;
}

}  // namespace jet_writer
