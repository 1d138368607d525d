/*
 * Reads tables of an Access database from a memory buffer through libmdb, and checks page
 * references, counts and row bounds before the library or the decoder relies on them. Open creates
 * the handle and then reads the catalog, which supplies the names the other calls accept.
 * Impl::Table loads and checks a definition once and keeps it; ReadDef and Rows both start from
 * it. Rows walks the data pages, has Decode turn fields into values and hands each row to the
 * sink. The handle has one buffer for the current data page and another for side reads, so a long
 * value can be fetched in the middle of a row.
 */
#include "platform/jet/mdb_file.h"

// mdbtools.h includes glib.h inside its own extern "C" block; glib must come first for C++.
#include <glib.h>
#include <mdbtools.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>

#include "common/date_time.h"
#include "platform/jet/page_checks.h"
#include "platform/jet/utf16.h"

namespace vantrel::jet {
namespace {

constexpr const char* kCatalog = "MSysObjects";
// An entry of a page's row table keeps the offset in its low 13 bits and flags above them, so it
// must be masked before use as a position.
constexpr int kOffsetMask = 0x1FFF;
constexpr int kDeletedFlag = 0x4000;
constexpr std::size_t kLongValueHeader = 12;
// Long values larger than this are not read (the program never needs them).
constexpr std::size_t kMaxLongValue = 64u << 20;

struct MdbCloser {
  void operator()(MdbHandle* mdb) const { mdb_close(mdb); }
};
struct TableDefFreer {
  void operator()(MdbTableDef* table) const { mdb_free_tabledef(table); }
};
using MdbPtr = std::unique_ptr<MdbHandle, MdbCloser>;
using TablePtr = std::unique_ptr<MdbTableDef, TableDefFreer>;

std::uint32_t Le16(const unsigned char* p) { return p[0] | (p[1] << 8); }
std::uint32_t Le32(const unsigned char* p) {
  // The top byte is widened to unsigned first, because shifting a value of 128 or more by 24 would
  // reach the sign bit of an int.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Folds ASCII letters only, whatever the locale; other bytes must match exactly.
bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (g_ascii_tolower(a[i]) != g_ascii_tolower(b[i])) return false;
  return true;
}

// Types not listed, GUIDs and memos among them, count as text.
ColumnKind KindOf(int col_type) {
  switch (col_type) {
    case MDB_BOOL: return ColumnKind::kBool;
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
    case MDB_COMPLEX: return ColumnKind::kInteger;
    case MDB_MONEY:
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_NUMERIC: return ColumnKind::kReal;
    case MDB_DATETIME: return ColumnKind::kDate;
    case MDB_BINARY:
    case MDB_OLE: return ColumnKind::kBlob;
    default: return ColumnKind::kText;
  }
}

// A float as the double nearest its shortest decimal text, so 12.35f reads 12.35.
double SingleAsDouble(float f) {
  if (!std::isfinite(f)) return f;
  char text[32];
  auto [end, ec] = std::to_chars(text, text + sizeof text, f);
  // Widening 12.35f directly would give about 12.3500003815; the way through the text avoids that,
  // and the plain widening is left for the case that no text could be made.
  if (ec != std::errc()) return f;
  double d = f;
  std::from_chars(text, end, d);
  return d;
}

// Gives 0 for a null pointer or a text that is not a number. from_chars takes the point as decimal
// sign in any locale.
double ParseDouble(const char* text) {
  double d = 0;
  if (text) std::from_chars(text, text + std::strlen(text), d);
  return d;
}

}  // namespace

// The state behind an MdbFile: the buffer, the libmdb handle on it, and the tables found and
// loaded so far. Definitions and catalog entries point back to the handle, so they are of no use
// once it is closed.
struct MdbFile::Impl {
  std::string file_name;
  std::string_view bytes;  // libmdb reads from this buffer; |owner| keeps it alive
  std::shared_ptr<const void> owner;
  JetHeader header;
  MdbPtr mdb;
  // Runs parallel to |entries|: the same index gives a table's name and its catalog entry, so both
  // must grow together.
  std::vector<std::string> table_names;
  // Catalog entries of our own making: libmdb's catalog reader also parses every object's
  // property blob, which loops forever on some damaged files, and the program needs none.
  std::vector<std::unique_ptr<MdbCatalogEntry>> entries;
  // Definitions already checked, under the exact spelling in |table_names|. The map owns them, so
  // the pointers Table returns stay valid until it is cleared.
  std::map<std::string, TablePtr> tables;
  std::size_t page_count = 0;

  Status Damaged(const std::string& table, const std::string& what) const {
    const std::string which = table == kCatalog ? "the table catalog " + table : "table " + table;
    return Status(ErrorCode::kInvalidInput, file_name + ": " + which + " is damaged (" + what + ")");
  }

  // Returns the definition of |name|, which must be spelled as in |table_names|. It enters the
  // cache only after the last check, so a damaged table is checked again, and fails again, on the
  // next call.
  Result<MdbTableDef*> Table(const std::string& name) {
    auto it = tables.find(name);
    if (it != tables.end()) return it->second.get();
    MdbCatalogEntry* entry = nullptr;
    for (std::size_t i = 0; i < table_names.size(); ++i)
      if (table_names[i] == name) entry = entries[i].get();
    if (!entry) return Status(ErrorCode::kNotFound, file_name + ": no table " + name);
    // Page 0 is the file header and can hold no definition.
    if (entry->table_pg == 0 || entry->table_pg >= page_count)
      return Damaged(name, "definition page out of range");
    // Must come before mdb_read_table, which follows the references of this page as they stand.
    if (std::string problem = CheckDefinitionPage(entry->table_pg); !problem.empty())
      return Damaged(name, problem);
    // Held by TablePtr from here on, so the early returns below free it.
    TablePtr table(mdb_read_table(entry));
    if (!table) return Damaged(name, "unreadable definition");
    // What libmdb walks to find the table's data pages.
    if (std::string problem = CheckUsageMap(table->usage_map, table->map_sz, page_count);
        !problem.empty())
      return Damaged(name, problem);
    if (table->num_cols == 0 || table->num_cols > MDB_MAX_COLS) return Damaged(name, "bad column count");
    if (!table->columns || table->columns->len == 0) mdb_read_columns(table.get());
    // Rows uses the column count to bound its index into this list, so the two must agree.
    if (!table->columns || table->columns->len != table->num_cols)
      return Damaged(name, "unreadable column list");
    if (table->num_idxs > 0) mdb_read_indices(table.get());
    MdbTableDef* raw = table.get();
    tables.emplace(name, std::move(table));
    return raw;
  }

  // A decrypted copy of page |page| (inside the file).
  std::string PageCopy(std::uint32_t page) {
    const auto pg_size = static_cast<std::size_t>(mdb->fmt->pg_size);
    // An empty result stands for a page that is outside the file or could not be read in full. The
    // bytes are copied out because the next side read overwrites the buffer.
    if (page >= page_count || mdb_read_alt_pg(mdb.get(), page) != static_cast<ssize_t>(pg_size))
      return {};
    return std::string(reinterpret_cast<const char*>(mdb->alt_pg_buf), pg_size);
  }

  // The definition page of a table and the usage-map rows it points to, which mdb_read_table
  // reads without checking.
  std::string CheckDefinitionPage(std::uint32_t table_pg) {
    const std::string tdef = PageCopy(table_pg);
    if (tdef.empty()) return "definition page unreadable";
    const auto* p = reinterpret_cast<const unsigned char*>(tdef.data());
    if (p[0] != MDB_PAGE_TABLE) return "definition page is not a table definition";
    const MdbFormatConstants& fmt = *mdb->fmt;
    // The definition continues on the pages chained from byte 4; libmdb follows the chain
    // wherever it points.
    std::size_t length = tdef.size();
    std::uint32_t next = Le32(p + 4);
    // Follows the chain only to add up its length and to see that it ends. A chain without a loop
    // cannot have more pages than the file, so the count is enough to detect one.
    for (std::size_t pages = 1; next != 0; ++pages) {
      if (pages > page_count) return "definition pages form a loop";
      const std::string more = PageCopy(next);
      if (more.empty()) return "definition continues outside the file";
      if (static_cast<unsigned char>(more[0]) != MDB_PAGE_TABLE)
        return "definition continues on a page that is not a table definition";
      // The first 8 bytes of a continuation page are its own header: a page of 4096 bytes adds
      // 4088 to the definition.
      length += more.size() - 8;
      next = Le32(reinterpret_cast<const unsigned char*>(more.data()) + 4);
    }
    DefinitionCounts counts;
    counts.header = fmt.tab_cols_start_offset;
    counts.columns = Le16(p + fmt.tab_num_cols_offset);
    counts.column_entry = fmt.tab_col_entry_size;
    counts.real_indexes = Le32(p + fmt.tab_num_ridxs_offset);
    counts.real_index_entry = fmt.tab_ridx_entry_size;
    counts.logical_indexes = Le32(p + fmt.tab_num_idxs_offset);
    // The counts come from the file and are weighed against the bytes present, so that a huge
    // count is refused before libmdb reads that many entries.
    if (std::string problem = CheckDefinitionCounts(counts, length); !problem.empty()) return problem;
    // Both map references must name a row; mdb_read_table copies whatever bytes they give.
    for (const std::uint16_t at : {fmt.tab_usage_map_offset, fmt.tab_free_map_offset}) {
      if (at + 4u > tdef.size()) return "definition page too short";
      const std::uint32_t pg_row = Le32(p + at);
      if (std::string problem = CheckPgRowPage(pg_row, page_count); !problem.empty())
        return "usage map: " + problem;
      const std::string map_page = PageCopy(pg_row >> 8);
      const PageBytes bytes{reinterpret_cast<const unsigned char*>(map_page.data()), map_page.size()};
      if (std::string problem = CheckRow(bytes, fmt.row_count_offset, pg_row & 0xFF, nullptr, nullptr);
          !problem.empty())
        return "usage map: " + problem;
    }
    return "";
  }

  // The first entry of a name wins; a later one that differs only in case is dropped, since
  // look-ups by name ignore case.
  void AddEntry(const std::string& name, std::uint32_t page) {
    for (const auto& n : table_names)
      if (EqualNoCase(n, name)) return;
    auto entry = std::make_unique<MdbCatalogEntry>();
    // Fields that are not set below must read as zero or null to libmdb.
    std::memset(entry.get(), 0, sizeof(MdbCatalogEntry));
    entry->mdb = mdb.get();
    std::snprintf(entry->object_name, sizeof entry->object_name, "%s", name.c_str());
    entry->object_type = MDB_TABLE;
    entry->table_pg = page;
    // Takes the name back from the entry, where it may have been cut to the size of the field, so
    // that both lists agree.
    table_names.push_back(entry->object_name);
    entries.push_back(std::move(entry));
  }

  // The tables listed in MSysObjects, whose definition is always on page 2.
  Status ReadCatalog() {
    const std::string catalog = kCatalog;
    // The catalog is itself a table, so with its own entry in place Table and Rows can read it
    // like the others.
    AddEntry(catalog, 2);
    auto table = Table(catalog);
    if (!table.ok()) return table.status();
    MdbTableDef* t = table.value();
    // Columns are found by name, not by position; -1 marks one that has not turned up.
    int id = -1, name = -1, type = -1;
    for (guint i = 0; i < t->columns->len; ++i) {
      const char* col = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i))->name;
      if (EqualNoCase(col, "Id")) id = static_cast<int>(i);
      if (EqualNoCase(col, "Name")) name = static_cast<int>(i);
      if (EqualNoCase(col, "Type")) type = static_cast<int>(i);
    }
    if (id < 0 || name < 0 || type < 0) return CatalogDamaged();
    std::vector<std::pair<std::string, std::uint32_t>> found;
    // Entries are gathered first and added after the scan, so a catalog that breaks off half-way
    // adds none of its tables.
    Status status = Rows(catalog, [&](const std::vector<DbValue>& row) {
      const auto* n = std::get_if<std::string>(&row[name]);
      const auto* i = std::get_if<std::int64_t>(&row[id]);
      const auto* k = std::get_if<std::int64_t>(&row[type]);
      // Type 1, after masking, is a table, and the low 24 bits of its Id are the page of its
      // definition: an Id of 42 means page 42.
      if (n && i && k && (*k & 0x7F) == 1 && !n->empty())
        found.emplace_back(*n, static_cast<std::uint32_t>(*i) & 0x00FFFFFF);
      return Status::Ok();
    });
    if (!status.ok()) return status;
    for (const auto& [n, page] : found) AddEntry(n, page);
    return Status::Ok();
  }

  Status CatalogDamaged() const {
    return Status(ErrorCode::kInvalidInput, file_name + ": the table catalog is damaged or unreadable");
  }

  Status Rows(const std::string& name, const RowSink& sink);

  // Copies the bytes of the long-value row |pg_row| (page << 8 | row) into |out|.
  bool AppendLvalRow(std::uint32_t pg_row, std::size_t skip, std::string& out,
                     std::uint32_t* next) {
    const std::uint32_t page = pg_row >> 8;
    const std::uint32_t row = pg_row & 0xFF;
    if (page == 0 || page >= page_count) return false;
    const auto pg_size = static_cast<std::uint32_t>(mdb->fmt->pg_size);
    if (mdb_read_alt_pg(mdb.get(), page) != static_cast<ssize_t>(pg_size)) return false;
    const unsigned char* buf = mdb->alt_pg_buf;
    if (buf[0] != MDB_PAGE_DATA) return false;
    const std::uint32_t rco = mdb->fmt->row_count_offset;
    const std::uint32_t rows = Le16(buf + rco);
    // The row count is followed by two bytes per row; this table must fit the page before an entry
    // is read from it.
    if (row >= rows || rco + 2 + rows * 2 > pg_size) return false;
    const std::uint32_t start = Le16(buf + rco + 2 + row * 2) & kOffsetMask;
    // Rows are laid down from the end of the page towards its start, so a row ends where the one
    // before it begins. With row 0 at 4000 and row 1 at 3900 on a page of 4096, row 0 is 4000 to
    // 4096 and row 1 is 3900 to 4000.
    const std::uint32_t end = row == 0 ? pg_size : Le16(buf + rco + row * 2) & kOffsetMask;
    if (start < rco + 2 + rows * 2 || start > end || end > pg_size) return false;
    // Also makes sure that the four bytes for |next| exist, since a caller that wants them skips
    // four.
    if (end - start < skip) return false;
    if (next) *next = Le32(buf + start);
    out.append(reinterpret_cast<const char*>(buf + start + skip), end - start - skip);
    return true;
  }

  // A Memo or OLE value whose 12-byte header is at |start| of the current data page.
  bool ReadLongValue(int start, int size, std::string& out) {
    if (size < static_cast<int>(kLongValueHeader)) return false;
    const unsigned char* p = mdb->pg_buf + start;
    const std::uint32_t length = Le32(p) & 0x00FFFFFF;
    const unsigned flags = p[3];
    std::uint32_t pg_row = Le32(p + 4);
    if (flags & 0x80) {
      out.assign(reinterpret_cast<const char*>(p + kLongValueHeader), size - kLongValueHeader);
      return true;
    }
    if (length > kMaxLongValue) return false;
    // This and the chain below read through the handle's second buffer, so the data page with the
    // rest of the row stays in place.
    if (flags & 0x40) return AppendLvalRow(pg_row, 0, out, nullptr);
    if (flags != 0) return false;
    // A chain: each piece starts with the reference of the next one (0 ends it).
    for (std::size_t pieces = 0; pg_row != 0; ++pieces) {
      // Two limits end a damaged chain: more pieces than the file has pages, or a further piece
      // although the declared length is already exceeded.
      if (pieces > page_count || out.size() > length) return false;
      std::uint32_t next = 0;
      if (!AppendLvalRow(pg_row, 4, out, &next)) return false;
      pg_row = next;
    }
    // The last piece may be longer than what was left of the value; the surplus is cut off.
    if (out.size() > length) out.resize(length);
    return true;
  }

  std::string Text(const unsigned char* data, std::size_t size) const {
    // Version 0 keeps text in code page 1252, the others in the Jet 4 form.
    return header.version == 0 ? Utf8FromCp1252(data, size) : Utf8FromJet4Text(data, size);
  }

  // Decodes field |f| of column |col|; false when the field's bytes lie outside the row.
  bool Decode(MdbColumn* col, const MdbField& f, int row_start, int row_end, DbValue& out) {
    // A Yes/No column has no bytes of its own: its value is the null bit. It must be handled
    // before the null test, which would turn each No into a missing value.
    if (col->col_type == MDB_BOOL) {
      out = DbBool{!f.is_null};
      return true;
    }
    if (f.is_null) {
      out = DbNull{};
      return true;
    }
    // Keeps the reads below inside the row; need() then makes sure that a field is as long as its
    // type, and a short one is reported as damage.
    if (f.siz < 0 || f.start < row_start || f.start + f.siz > row_end) return false;
    const unsigned char* p = mdb->pg_buf + f.start;
    auto need = [&](int n) { return f.siz >= n; };
    switch (col->col_type) {
      case MDB_BYTE:
        if (!need(1)) return false;
        out = std::int64_t{p[0]};
        return true;
      case MDB_INT:
        if (!need(2)) return false;
        // The cast to 16 bits brings the sign back: 0xFFFF becomes -1 and not 65535.
        out = std::int64_t{static_cast<std::int16_t>(Le16(p))};
        return true;
      case MDB_LONGINT:
      case MDB_COMPLEX:
        if (!need(4)) return false;
        out = std::int64_t{static_cast<std::int32_t>(Le32(p))};
        return true;
      case MDB_MONEY: {
        if (!need(8)) return false;
        std::int64_t scaled = 0;
        // Copied with memcpy because a field may start at any offset, aligned or not. Money is an
        // integer of ten-thousandths: 123500 is 12.35.
        std::memcpy(&scaled, p, 8);
        out = static_cast<double>(scaled) / 10000.0;
        return true;
      }
      case MDB_FLOAT: {
        if (!need(4)) return false;
        float v = 0;
        std::memcpy(&v, p, 4);
        out = SingleAsDouble(v);
        return true;
      }
      case MDB_DOUBLE: {
        if (!need(8)) return false;
        double v = 0;
        std::memcpy(&v, p, 8);
        out = v;
        return true;
      }
      case MDB_DATETIME: {
        if (!need(8)) return false;
        // As OLE day numbers, -657434 is 1 January 100 and 2958466 the day after 31 December 9999,
        // which is why the upper limit itself is excluded.
        double serial = 0;
        std::memcpy(&serial, p, 8);
        // Outside years 100..9999 the engine has no date; such a value reads as missing.
        if (!std::isfinite(serial) || serial < -657434.0 || serial >= 2958466.0)
          out = DbNull{};
        else
          out = FromOleDate(serial);
        return true;
      }
      case MDB_TEXT:
        out = Text(p, static_cast<std::size_t>(f.siz));
        return true;
      case MDB_BINARY:
        out = std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(f.siz));
        return true;
      case MDB_MEMO:
      case MDB_OLE: {
        std::string raw;
        if (!ReadLongValue(f.start, f.siz, raw)) return false;
        if (col->col_type == MDB_MEMO)
          out = Text(reinterpret_cast<const unsigned char*>(raw.data()), raw.size());
        else
          out = std::move(raw);
        return true;
      }
      case MDB_REPID: {
        if (!need(16)) return false;
        // The library allocates this text and the caller frees it; g_free accepts null.
        char* text = mdb_uuid_to_string(mdb->pg_buf, f.start);
        out = std::string(text ? text : "");
        g_free(text);
        return true;
      }
      case MDB_NUMERIC: {
        if (!need(17)) return false;
        char* text = mdb_numeric_to_string(mdb.get(), f.start, col->col_scale, col->col_prec);
        out = ParseDouble(text);
        g_free(text);
        return true;
      }
      default:
        // A type with no decoding reads as missing, so one such column does not make the whole
        // table unreadable.
        out = DbNull{};
        return true;
    }
  }
};

MdbFile::MdbFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
MdbFile::~MdbFile() {
  // Table definitions refer to the handle: free them first.
  impl_->tables.clear();
}

// |bytes| is only a view, so |owner| must hold the memory behind it; the result keeps both for as
// long as it lives.
Result<std::unique_ptr<MdbFile>> MdbFile::Open(std::string file_name, std::string_view bytes,
                                               std::shared_ptr<const void> owner,
                                               const JetHeader& header) {
  auto impl = std::make_unique<Impl>();
  impl->file_name = std::move(file_name);
  impl->bytes = bytes;
  impl->owner = std::move(owner);
  impl->header = header;
  // An incomplete page at the end is not counted, so a reference to it is refused as outside the
  // file.
  impl->page_count = impl->bytes.size() / static_cast<std::size_t>(header.page_size);
  // libmdb only reads the buffer (through a read-only stream); its parameter is not const.
  impl->mdb.reset(mdb_open_buffer(const_cast<char*>(impl->bytes.data()), impl->bytes.size(), MDB_NOFLAGS));
  if (!impl->mdb || !impl->mdb->fmt)
    return Status(ErrorCode::kInvalidInput, impl->file_name + ": not an Access database");
  // Needs the handle and the page count set above, since the checks in Table use both.
  VANTREL_RETURN_IF_ERROR(impl->ReadCatalog());
  return std::unique_ptr<MdbFile>(new MdbFile(std::move(impl)));
}

// Ignores case but returns the stored spelling, which is the one ReadDef and ReadRows need.
std::optional<std::string> MdbFile::FindTable(std::string_view name) const {
  for (const auto& t : impl_->table_names)
    if (EqualNoCase(t, name)) return t;
  return std::nullopt;
}

const std::vector<std::string>& MdbFile::TableNames() const { return impl_->table_names; }

Result<TableDef> MdbFile::ReadDef(const std::string& name) {
  auto table = impl_->Table(name);
  if (!table.ok()) return table.status();
  MdbTableDef* t = table.value();
  TableDef def;
  def.name = name;
  for (guint i = 0; i < t->columns->len; ++i) {
    auto* col = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i));
    def.columns.push_back(ColumnDef{col->name, KindOf(col->col_type)});
  }
  // The list can be null, as for a table without indexes.
  for (guint i = 0; t->indices && i < t->indices->len; ++i) {
    auto* idx = static_cast<MdbIndex*>(g_ptr_array_index(t->indices, i));
    IndexDef index;
    index.name = idx->name;
    for (unsigned k = 0; k < idx->num_keys && k < MDB_MAX_IDX_COLS; ++k) {
      // libmdb numbers key columns from 1, def.columns starts at 0: key column 3 is columns[2]. A
      // 0 in the file becomes -1 and is refused below.
      const int column = idx->key_col_num[k] - 1;
      if (column < 0 || column >= static_cast<int>(def.columns.size()))
        return impl_->Damaged(name, "index " + index.name + " names no column");
      index.columns.push_back(column);
    }
    if (!index.columns.empty()) def.indexes.push_back(std::move(index));
  }
  return def;
}

// Hands the rows of |name| to |sink| in storage order and stops at the first damage or sink error;
// rows passed on before that are not taken back. The sink must not read from the same MdbFile,
// because that would replace the page this loop is still working on.
Status MdbFile::Impl::Rows(const std::string& name, const RowSink& sink) {
  auto table = Table(name);
  if (!table.ok()) return table.status();
  MdbTableDef* t = table.value();
  MdbHandle* handle = mdb.get();
  const int pg_size = static_cast<int>(handle->fmt->pg_size);
  const int rco = handle->fmt->row_count_offset;
  const unsigned num_cols = t->num_cols;

  std::vector<MdbField> fields(num_cols + 1);
  // One vector serves all rows, so a sink must copy what it wants to keep.
  std::vector<DbValue> row(num_cols);
  // The definition is cached and may have been read before, so its position is set back to the
  // first page.
  mdb_rewind_table(t);
  std::size_t pages = 0;
  while (mdb_read_next_dpg(t)) {
    // A table cannot have more data pages than the file has pages, so a higher count means the
    // walk is going round.
    if (++pages > page_count) return Damaged(name, "data pages form a loop");
    const unsigned char* buf = handle->pg_buf;
    const int rows = static_cast<int>(Le16(buf + rco));
    if (rco + 2 + rows * 2 > pg_size) return Damaged(name, "row table overflows its page");
    for (int r = 0; r < rows; ++r) {
      const int raw_start = static_cast<int>(Le16(buf + rco + 2 + r * 2));
      if (raw_start & kDeletedFlag) continue;
      const int start = raw_start & kOffsetMask;
      // The entry before this row's own gives its end; row 0 has none before it and ends with the
      // page.
      const int end = r == 0 ? pg_size : static_cast<int>(Le16(buf + rco + r * 2) & kOffsetMask);
      if (start < rco + 2 + rows * 2 || start >= end || end > pg_size)
        return Damaged(name, "row outside its page");
      const int cracked = mdb_crack_row(t, start, static_cast<size_t>(end - start), fields.data());
      if (cracked < 0) return Damaged(name, "unreadable row");
      for (unsigned c = 0; c < num_cols; ++c) {
        const MdbField& f = fields[c];
        // The number comes from the library's reading of the row and indexes both the column list
        // and |row|, so it is checked first.
        if (f.colnum < 0 || static_cast<unsigned>(f.colnum) >= num_cols)
          return Damaged(name, "row names no column");
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, f.colnum));
        if (!Decode(col, f, start, end, row[f.colnum]))
          return Damaged(name, std::string("value of ") + col->name + " outside its row");
      }
      // A failure of the sink ends the read and goes back to the caller unchanged.
      VANTREL_RETURN_IF_ERROR(sink(row));
    }
  }
  return Status::Ok();
}

Status MdbFile::ReadRows(const std::string& name, const RowSink& sink) { return impl_->Rows(name, sink); }

}  // namespace vantrel::jet
