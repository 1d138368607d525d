/*
 * Turns the raw definition pages of one table into a TableLayout: its columns with their storage
 * details, and its indexes as lists of column positions. DefinitionBytes first joins the chain of
 * pages into one string, and Cursor then gives bounds checks over it. ReadTableLayout walks that
 * string with a single offset, so the sections must be read in the order they are stored: column
 * entries, column names, real indexes, logical indexes, index names. Counts and references come
 * from the file, and one that doesn't fit ends the read with an error naming the page.
 */
#include "platform/jet/table_layout.h"

#include <algorithm>

#include "common/number_text.h"
#include "platform/jet/page_checks.h"
#include "platform/jet/utf16.h"

namespace vantrel::jet {
namespace {

constexpr std::uint32_t kFixedFlag = 0x01;
constexpr std::size_t kIndexKeySlots = 10;
// Marks a key slot that holds no column.
constexpr std::uint32_t kUnusedKey = 0xFFFF;
// Bytes of a continuation page's own header.
constexpr std::size_t kContinuationHeader = 8;

// Gives messages such as "page 12: definition has no columns".
Status Damaged(std::uint32_t page, const std::string& what) {
  return Status(ErrorCode::kInvalidInput, "page " + IntText(static_cast<std::int64_t>(page)) + ": " + what);
}

// The definition's bytes: the first page whole, then each continuation page after its header.
Result<std::string> DefinitionBytes(const PageSource& pages, std::uint32_t first) {
  const unsigned char* p = pages.Page(first);
  // Page 0 is refused because a next-page number of 0 means the end of the chain.
  if (first == 0 || !p) return Damaged(first, "definition page outside the file");
  if (p[0] != kDefinitionPageType) return Damaged(first, "not a table definition page");
  std::string bytes(reinterpret_cast<const char*>(p), pages.page_size());
  std::uint32_t next = Le32(p + 4);
  for (std::size_t chained = 1; next != 0; ++chained) {
    // A chain without repeats can't hold more pages than the file has. With 3 pages, two
    // continuations are accepted and a third is reported as a loop.
    if (chained >= pages.page_count()) return Damaged(first, "definition pages form a loop");
    const unsigned char* more = pages.Page(next);
    if (!more) return Damaged(first, "definition continues outside the file");
    if (more[0] != kDefinitionPageType)
      return Damaged(next, "definition continues on a page that is not a table definition");
    // Without its header the page's content follows on directly, so an entry split across two
    // pages reads as one piece. The first page keeps its header, since the format's offsets count
    // from the start of that page.
    bytes.append(reinterpret_cast<const char*>(more) + kContinuationHeader,
                 pages.page_size() - kContinuationHeader);
    next = Le32(more + 4);
  }
  return bytes;
}

// Reads fields of the definition, remembering whether one lay past its end.
class Cursor {
 public:
  // Holds a pointer into |bytes|, which must outlive the cursor and stay unchanged.
  explicit Cursor(const std::string& bytes)
      : data_(reinterpret_cast<const unsigned char*>(bytes.data())), size_(bytes.size()) {}
  // Compares with the room left instead of adding, so a huge |n| can't wrap around. With size 12
  // and at 10, n = 2 fits and n = 3 doesn't.
  bool Has(std::size_t at, std::size_t n) const { return at <= size_ && n <= size_ - at; }
  // Does no check of its own; call Has for the range first.
  const unsigned char* At(std::size_t at) const { return data_ + at; }
  std::size_t size() const { return size_; }

 private:
  const unsigned char* data_;
  std::size_t size_;
};

// A name at |at|; moves |at| past it. False when it runs past the definition.
bool ReadName(const Cursor& c, const JetFormat& format, std::size_t& at, std::string& name) {
  if (!c.Has(at, format.name_length_size)) return false;
  // The length prefix counts bytes, not characters, and takes one or two bytes depending on the
  // format.
  const std::size_t length = format.name_length_size == 1 ? *c.At(at) : Le16(c.At(at));
  at += format.name_length_size;
  if (!c.Has(at, length)) return false;
  name = format.jet3 ? Utf8FromCp1252(c.At(at), length) : Utf8FromJet4Text(c.At(at), length);
  at += length;
  return true;
}

}  // namespace

bool KnownType(int type) {
  return (type >= kTypeBool && type <= kTypeMemo) || type == kTypeGuid || type == kTypeNumeric ||
         type == kTypeComplex || type == kTypeBigInt;
}

ColumnKind KindOfType(int type) {
  switch (type) {
    case kTypeBool: return ColumnKind::kBool;
    case kTypeByte:
    case kTypeInt:
    case kTypeLong:
    case kTypeComplex:
    case kTypeBigInt: return ColumnKind::kInteger;
    case kTypeMoney:
    case kTypeFloat:
    case kTypeDouble:
    case kTypeNumeric: return ColumnKind::kReal;
    case kTypeDateTime: return ColumnKind::kDate;
    case kTypeBinary:
    case kTypeOle: return ColumnKind::kBlob;
    // Text, Memo and GUID land here, and so does a type number that KnownType rejects.
    default: return ColumnKind::kText;
  }
}

Result<TableLayout> ReadTableLayout(const PageSource& pages, const JetFormat& format,
                                    std::uint32_t page) {
  auto definition = DefinitionBytes(pages, page);
  if (!definition.ok()) return definition.status();
  const Cursor c(definition.value());
  TableLayout table;
  table.page = page;
  // The header fields read next have no checks of their own; they rely on lying before
  // first_entry_at.
  if (!c.Has(format.first_entry_at, 0)) return Damaged(page, "definition too short");
  table.row_total = Le32(c.At(format.row_total_at));
  table.has_var_columns = Le16(c.At(format.var_columns_at)) > 0;
  const std::size_t columns = Le16(c.At(format.columns_at));
  const std::size_t logical = Le32(c.At(format.logical_indexes_at));
  const std::size_t real = Le32(c.At(format.real_indexes_at));
  table.owned_map = Le32(c.At(format.owned_map_at));
  if (columns == 0) return Damaged(page, "definition has no columns");
  const DefinitionCounts counts{format.first_entry_at, columns, format.column_entry, real,
                                format.real_index_entry, logical};
  // The counts size the vectors below, so they are checked against the definition's length before
  // anything is allocated.
  if (std::string problem = CheckDefinitionCounts(counts, c.size()); !problem.empty())
    return Damaged(page, problem);

  // The real index entries sit between the header and the columns; only their total size matters
  // here, to step over them.
  std::size_t at = format.first_entry_at + real * format.real_index_entry;
  if (!c.Has(at, columns * format.column_entry)) return Damaged(page, "columns overrun the definition");
  table.columns.resize(columns);
  for (ColumnLayout& column : table.columns) {
    const unsigned char* e = c.At(at);
    column.type = e[0];
    column.number = Le16(e + format.column_number_at);
    column.var_index = Le16(e + format.var_index_at);
    column.precision = e[format.precision_at];
    column.scale = e[format.scale_at];
    column.fixed = (e[format.column_flags_at] & kFixedFlag) != 0;
    column.fixed_offset = Le16(e + format.fixed_offset_at);
    column.length = Le16(e + format.column_length_at);
    at += format.column_entry;
  }
  // Names are stored in the order of the column entries, so they have to be read before the sort
  // below.
  for (ColumnLayout& column : table.columns)
    if (!ReadName(c, format, at, column.name)) return Damaged(page, "column names overrun the definition");
  // Index keys are turned into positions in this sorted list, so it must not be reordered
  // afterwards. Columns with equal numbers keep their stored order.
  std::stable_sort(table.columns.begin(), table.columns.end(),
                   [](const ColumnLayout& a, const ColumnLayout& b) { return a.number < b.number; });

  // Real indexes hold the key columns; logical indexes name them.
  std::vector<std::vector<int>> keys(real);
  const std::size_t key_at = format.jet3 ? 0 : 4;
  for (std::size_t r = 0; r < real; ++r) {
    if (!c.Has(at, format.real_index_section)) return Damaged(page, "index entries overrun the definition");
    for (std::size_t k = 0; k < kIndexKeySlots; ++k) {
      // Slots are 3 bytes apart and the first two hold the column number: with key_at 4, slot 2 is
      // read at at + 10.
      const std::uint32_t number = Le16(c.At(at + key_at + k * 3));
      if (number == kUnusedKey) continue;
      // Numbers may have gaps, so a number isn't a position: with columns numbered 0, 2 and 3, key
      // number 2 becomes position 1.
      const auto it = std::find_if(table.columns.begin(), table.columns.end(),
                                   [&](const ColumnLayout& col) { return col.number == number; });
      if (it == table.columns.end()) return Damaged(page, "an index names no column");
      keys[r].push_back(static_cast<int>(it - table.columns.begin()));
    }
    at += format.real_index_section;
  }
  std::vector<std::uint32_t> real_of(logical);
  const std::size_t real_number_at = format.jet3 ? 4 : 8;
  for (std::size_t l = 0; l < logical; ++l) {
    if (!c.Has(at, format.logical_index_section)) return Damaged(page, "index entries overrun the definition");
    real_of[l] = Le32(c.At(at + real_number_at));
    // Checked here because the number is used below as a subscript into |keys|.
    if (real_of[l] >= real) return Damaged(page, "an index names no index entry");
    at += format.logical_index_section;
  }
  for (std::size_t l = 0; l < logical; ++l) {
    IndexDef index;
    // The names follow all the logical entries, in the same order. Each must be read, even for an
    // index that is then dropped, to bring |at| to the next one.
    if (!ReadName(c, format, at, index.name)) return Damaged(page, "index names overrun the definition");
    // Copied, not moved, because several logical indexes may share one real index.
    index.columns = keys[real_of[l]];
    if (!index.columns.empty()) table.indexes.push_back(std::move(index));
  }
  return table;
}

}  // namespace vantrel::jet
