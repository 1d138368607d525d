#include "platform/jet/jet_file.h"

#include <map>
#include <mutex>

#include "common/number_text.h"
#include "platform/jet/field_value.h"
#include "platform/jet/jet_format.h"
#include "platform/jet/page_source.h"
#include "platform/jet/row_layout.h"
#include "platform/jet/table_layout.h"
#include "platform/jet/usage_map.h"

namespace vantrel::jet {
namespace {

constexpr const char* kCatalog = "MSysObjects";
constexpr std::uint32_t kCatalogPage = 2;
constexpr std::uint32_t kOffsetMask = 0x1FFF;
// Set on rows that were deleted (and on the stubs of rows moved to another page, whose
// data is read where it now lives).
constexpr std::uint32_t kDeletedFlag = 0x4000;
constexpr std::int64_t kTableObject = 1;

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if ((x >= 'A' && x <= 'Z' ? x + 32 : x) != (y >= 'A' && y <= 'Z' ? y + 32 : y)) return false;
  }
  return true;
}

std::string PageText(std::uint32_t page) { return IntText(static_cast<std::int64_t>(page)); }

}  // namespace

struct JetFile::Impl {
  std::string file_name;
  JetFormat format;
  std::unique_ptr<PageSource> pages;
  std::vector<std::string> names;
  std::vector<std::uint32_t> definition_pages;  // beside |names|
  // Read the first time a table is asked for, by whichever thread asks first.
  std::mutex layouts_mu;
  std::map<std::string, TableLayout> layouts;

  Status Damaged(const std::string& table, const std::string& what) const {
    const std::string which = table == kCatalog ? "the table catalog " + table : "table " + table;
    return Status(ErrorCode::kInvalidInput, file_name + ": " + which + " is damaged (" + what + ")");
  }

  Result<const TableLayout*> Layout(const std::string& name) {
    std::lock_guard<std::mutex> lock(layouts_mu);
    if (auto it = layouts.find(name); it != layouts.end()) return &it->second;
    std::size_t i = 0;
    while (i < names.size() && names[i] != name) ++i;
    if (i == names.size()) return Status(ErrorCode::kNotFound, file_name + ": no table " + name);
    auto layout = ReadTableLayout(*pages, format, definition_pages[i]);
    if (!layout.ok()) return Damaged(name, layout.status().message());
    return &layouts.emplace(name, std::move(layout.value())).first->second;
  }

  void Add(const std::string& name, std::uint32_t page) {
    for (const auto& n : names)
      if (EqualNoCase(n, name)) return;
    names.push_back(name);
    definition_pages.push_back(page);
  }

  Status Rows(const std::string& name, const RowSink& sink);

  // The tables listed in MSysObjects, whose definition is always on page 2.
  Status ReadCatalog() {
    Add(kCatalog, kCatalogPage);
    auto layout = Layout(kCatalog);
    if (!layout.ok()) return layout.status();
    const auto& columns = layout.value()->columns;
    const std::size_t none = columns.size();
    std::size_t id = none, name = none, type = none;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (EqualNoCase(columns[i].name, "Id")) id = i;
      if (EqualNoCase(columns[i].name, "Name")) name = i;
      if (EqualNoCase(columns[i].name, "Type")) type = i;
    }
    if (id == none || name == none || type == none)
      return Status(ErrorCode::kInvalidInput, file_name + ": the table catalog is damaged or unreadable");
    std::vector<std::pair<std::string, std::uint32_t>> found;
    VANTREL_RETURN_IF_ERROR(Rows(kCatalog, [&](const std::vector<DbValue>& row) {
      const auto* n = std::get_if<std::string>(&row[name]);
      const auto* i = std::get_if<std::int64_t>(&row[id]);
      const auto* k = std::get_if<std::int64_t>(&row[type]);
      if (n && i && k && (*k & 0x7F) == kTableObject && !n->empty())
        found.emplace_back(*n, static_cast<std::uint32_t>(*i) & 0x00FFFFFF);
      return Status::Ok();
    }));
    for (const auto& [n, page] : found) Add(n, page);
    return Status::Ok();
  }
};

Status JetFile::Impl::Rows(const std::string& name, const RowSink& sink) {
  auto found = Layout(name);
  if (!found.ok()) return found.status();
  const TableLayout& table = *found.value();
  for (const ColumnLayout& column : table.columns)
    if (!KnownType(column.type))
      return Status(ErrorCode::kInvalidInput, file_name + ": table " + name + " cannot be read: its column " +
                                                  column.name + " has type " + IntText(column.type) +
                                                  ", which the reader does not know");
  auto data_pages = UsageMapPages(*pages, format, table.owned_map);
  if (!data_pages.ok()) return Damaged(name, "usage map: " + data_pages.status().message());

  const std::size_t page_size = pages->page_size();
  const std::size_t rco = format.row_count_at;
  FieldDecoder decoder(*pages, format);
  SplitFields split;
  std::vector<DbValue> row(table.columns.size());
  std::uint64_t rows_read = 0;
  for (const std::uint32_t number : data_pages.value()) {
    const unsigned char* page = pages->Page(number);
    auto at_page = [&](const std::string& what) { return Damaged(name, "page " + PageText(number) + ": " + what); };
    if (page[0] != kDataPageType || Le32(page + 4) != table.page)
      return at_page(page[0] == kDataPageType
                         ? "its usage map names a data page of another table"
                         : "its usage map names a page that is not a data page");
    const std::size_t rows = Le16(page + rco);
    const std::size_t table_end = rco + 2 + rows * 2;
    if (table_end > page_size) return at_page("row table overflows its page");
    for (std::size_t r = 0; r < rows; ++r) {
      const std::uint32_t raw = Le16(page + rco + 2 + r * 2);
      if (raw & kDeletedFlag) continue;
      const std::size_t start = raw & kOffsetMask;
      const std::size_t end = r == 0 ? page_size : Le16(page + rco + r * 2) & kOffsetMask;
      auto at_row = [&](const std::string& what) { return at_page("row " + IntText(static_cast<std::int64_t>(r)) + ": " + what); };
      if (start < table_end || start >= end || end > page_size) return at_row("row outside its page");
      if (std::string problem = SplitRow(page, start, end, table, format, split); !problem.empty())
        return at_row(problem);
      for (std::size_t c = 0; c < table.columns.size(); ++c) {
        if (std::string problem = decoder.Decode(table.columns[c], split.fields[c], page, row[c]); !problem.empty())
          return at_row("value of " + table.columns[c].name + ": " + problem);
      }
      ++rows_read;
      VANTREL_RETURN_IF_ERROR(sink(row));
    }
  }
  if (rows_read != table.row_total)
    return Damaged(name, "definition page " + PageText(table.page) + " counts " +
                             IntText(static_cast<std::int64_t>(table.row_total)) + " rows, its data pages hold " +
                             IntText(static_cast<std::int64_t>(rows_read)));
  return Status::Ok();
}

JetFile::JetFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
JetFile::~JetFile() = default;

Result<std::unique_ptr<JetFile>> JetFile::Open(std::string file_name, std::string_view bytes,
                                               std::shared_ptr<const void> owner, const JetHeader& header) {
  auto impl = std::make_unique<Impl>();
  impl->file_name = std::move(file_name);
  if (bytes.size() > kMaxFileBytes)
    return Status(ErrorCode::kInvalidInput,
                  impl->file_name + ": the file is " + IntText(static_cast<std::int64_t>(bytes.size())) +
                      " bytes, over the 2 GB a Jet database can hold");
  impl->format = header.version == 0 ? kJet3Format : kJet4Format;
  if (static_cast<std::size_t>(header.page_size) != impl->format.page_size ||
      bytes.size() < 3 * impl->format.page_size)
    return Status(ErrorCode::kInvalidInput, impl->file_name + ": not an Access database");
  impl->pages = std::make_unique<PageSource>(bytes, std::move(owner), impl->format.page_size, header.database_key);
  VANTREL_RETURN_IF_ERROR(impl->ReadCatalog());
  return std::unique_ptr<JetFile>(new JetFile(std::move(impl)));
}

std::optional<std::string> JetFile::FindTable(std::string_view name) const {
  for (const auto& t : impl_->names)
    if (EqualNoCase(t, name)) return t;
  return std::nullopt;
}

const std::vector<std::string>& JetFile::TableNames() const { return impl_->names; }

Result<TableDef> JetFile::ReadDef(const std::string& name) {
  auto layout = impl_->Layout(name);
  if (!layout.ok()) return layout.status();
  TableDef def;
  def.name = name;
  for (const auto& c : layout.value()->columns) def.columns.push_back(ColumnDef{c.name, KindOfType(c.type)});
  def.indexes = layout.value()->indexes;
  return def;
}

Status JetFile::ReadRows(const std::string& name, const RowSink& sink) { return impl_->Rows(name, sink); }

}  // namespace vantrel::jet
