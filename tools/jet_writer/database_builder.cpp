/*
 * Assembles the whole database in a PageStore, in an order set by which page numbers are needed
 * where. BuildDatabase reserves the first three pages, runs WriteTable for each user table and
 * then for the catalog, whose rows need the tables' definition pages, and fills pages 1 and 0
 * last. Inside WriteTable, rows go through RowEncoder into a DataPageWriter; the usage maps and
 * the final definition follow once page numbers are known. One long-value writer is shared by all
 * tables, so memo data of different tables can lie on the same page.
 */
#include "jet_writer/database_builder.h"

#include <vector>

#include "common/number_text.h"
#include "jet_writer/byte_io.h"
#include "jet_writer/catalog.h"
#include "jet_writer/data_page.h"
#include "jet_writer/header_page.h"
#include "jet_writer/row_encoder.h"
#include "jet_writer/table_def.h"
#include "jet_writer/text_encoding.h"
#include "jet_writer/usage_map.h"

namespace jet_writer {

namespace {

using vantrel::Status;

// Page 1's owner field holds 1 in files Access makes.
constexpr std::uint32_t kGlobalMapOwner = 1;
constexpr std::size_t kSpareMapRow = 69;

// Largest owned-pages map that still leaves room for the free-space map on its page.
constexpr std::size_t kMaxOwnedMapRow = kPageSize - kDataPageHeader - 4 - (5 + kMinMapBitmap);

// Maps the public column types to stored type codes, keeping the column order. Only Text carries a
// size; the other types leave max_chars at 0.
std::vector<ColumnSpec> UserColumns(const Table& table) {
  std::vector<ColumnSpec> specs;
  specs.reserve(table.columns.size());
  for (const Column& column : table.columns) {
    ColumnSpec spec{column.name, kCodeText, 0};
    switch (column.type) {
      case ColumnType::kText:
        spec.code = kCodeText, spec.max_chars = column.size;
        break;
      case ColumnType::kMemo:
        spec.code = kCodeMemo;
        break;
      case ColumnType::kByte:
        spec.code = kCodeByte;
        break;
      case ColumnType::kInteger:
        spec.code = kCodeInteger;
        break;
      case ColumnType::kLong:
        spec.code = kCodeLong;
        break;
      case ColumnType::kSingle:
        spec.code = kCodeSingle;
        break;
      case ColumnType::kDouble:
        spec.code = kCodeDouble;
        break;
      case ColumnType::kCurrency:
        spec.code = kCodeCurrency;
        break;
      case ColumnType::kBoolean:
        spec.code = kCodeBoolean;
        break;
      case ColumnType::kDateTime:
        spec.code = kCodeDateTime;
        break;
    }
    specs.push_back(std::move(spec));
  }
  return specs;
}

// Writes one table: definition pages (the first given as |first_def_page|, or allocated
// when 0), its usage-map page and its data pages.
Status WriteTable(PageStore& store, DataPageWriter& lval, const std::string& name,
                  const TableLayout& layout, std::uint8_t table_type,
                  const std::vector<std::vector<Value>>& rows, std::uint32_t first_def_page,
                  std::uint32_t& def_page_out) {
  // A first build with zero row count and map references, made just for its size: these fields
  // have fixed widths, so the final build below is exactly as long.
  std::vector<std::uint8_t> def = BuildTableDef(layout, TableDefInfo{table_type, 0, 0, 0});
  std::vector<std::uint32_t> def_pages;
  // Zero can stand for "no page given" because page 0 is the file header.
  def_pages.push_back(first_def_page != 0 ? first_def_page : store.Allocate());
  while (def_pages.size() < TableDefPageCount(def.size())) def_pages.push_back(store.Allocate());
  const std::uint32_t map_page = store.Allocate();
  def_page_out = def_pages.front();

  DataPageWriter data(store, def_pages.front());
  RowEncoder encoder(layout, lval);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    auto encoded = encoder.Encode(rows[r]);
    if (!encoded.ok()) {
      return encoded.status().WithContext("table \"" + name + "\", row " +
                                          vantrel::IntText(static_cast<std::int64_t>(r + 1)));
    }
    // The bytes lie in the encoder's own buffer and must be added before the next Encode()
    // overwrites them.
    data.Add(*encoded);
  }

  const std::vector<std::uint8_t> owned = InlineMapRow(data.pages(), def_pages.front());
  if (owned.size() > kMaxOwnedMapRow) {
    return Status(vantrel::ErrorCode::kInvalidInput,
                  "table \"" + name + "\": its data pages are spread over more pages than " +
                      "one usage map can cover");
  }
  // A map that lists no pages. Its second argument is bytes 1 to 4 of the owned map, read low byte
  // first: 05 01 00 00 gives 261.
  const std::vector<std::uint8_t> free_map =
      InlineMapRow({}, owned[1] | (owned[2] << 8) | (owned[3] << 16) | (owned[4] << 24));
  // Page pointers end with the next Allocate(), so this one is taken after the table's last
  // allocation.
  std::uint8_t* maps = store.Page(map_page);
  InitDataPage(maps, 0);
  const unsigned owned_row = AppendRow(maps, owned);
  const unsigned free_row = AppendRow(maps, free_map);

  TableDefInfo info{table_type, static_cast<std::uint32_t>(rows.size()),
                    PageRow(map_page, owned_row), PageRow(map_page, free_row)};
  def = BuildTableDef(layout, info);
  WriteTableDef(store, def_pages, def);
  return Status::Ok();
}

}  // namespace

vantrel::Result<PageStore> BuildDatabase(const Database& db) {
  PageStore store;
  // Fixes pages 0, 1 and 2 before a table can take them; their content comes later.
  for (int i = 0; i < 3; ++i) store.Allocate();
  DataPageWriter lval(store, kLvalOwner);

  std::vector<CatalogTable> entries;
  entries.reserve(db.tables.size());
  for (const Table& table : db.tables) {
    const TableLayout layout = LayoutTable(UserColumns(table), false);
    std::uint32_t def_page = 0;
    VANTREL_RETURN_IF_ERROR(
        WriteTable(store, lval, table.name, layout, kUserTable, table.rows, 0, def_page));
    entries.push_back(CatalogTable{table.name, def_page});
  }

  const TableLayout catalog = LayoutTable(CatalogColumns(), true);
  std::uint32_t catalog_page = 0;
  VANTREL_RETURN_IF_ERROR(WriteTable(store, lval, kCatalogName, catalog, kSystemTable,
                                     CatalogRows(entries, db.created), kCatalogPage, catalog_page));

  // The global map is built from the page count, so no page may be allocated after this point.
  std::uint8_t* global = store.Page(1);
  InitDataPage(global, kGlobalMapOwner);
  AppendRow(global, GlobalMapRow(store.page_count()));
  AppendRow(global, std::vector<std::uint8_t>(kSpareMapRow, 0));

  WriteHeaderPage(store.Page(0), Utf8ToUtf16(db.password).value_or(u""),
                  vantrel::ToOleDate(db.created));
  return store;
}

}  // namespace jet_writer
