#include "platform/jet/database_state.h"

#include <algorithm>
#include <cctype>
#include <thread>

#include "platform/jet/dispatch_indexes.h"
#include "platform/jet/jet_literals.h"
#include "platform/jet/jet_snapshot.h"
#include "platform/jet/jet_sql.h"
#include "platform/jet/row_pipe.h"
#include "platform/jet/storage_order.h"

namespace vantrel::jet {
namespace {

// Shapes whose statements are matched against the text of a new statement before it is read.
constexpr std::size_t kTemplates = 16;

// Threads that load tables beside the one that loads the largest (each with a thread of its
// own that decodes).
constexpr std::size_t kSideLoads = 2;

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The definition's own spelling of |column|, or nothing.
std::optional<std::string> ColumnOf(const TableDef& def, std::string_view column) {
  for (const auto& c : def.columns)
    if (EqualNoCase(c.name, column)) return c.name;
  return std::nullopt;
}

}  // namespace

Result<std::unique_ptr<DatabaseState>> DatabaseState::Load(std::string file_name, FileImage image,
                                                           const JetHeader& header, std::uint64_t id,
                                                           std::string general_date_pattern, FileHooks hooks) {
  std::unique_ptr<DatabaseState> state(new DatabaseState());
  state->file_name_ = std::move(file_name);
  state->hooks_ = std::move(hooks);
  state->pattern_ = std::move(general_date_pattern);
  state->id_ = id;
  state->header_ = header;
  state->identity_ = std::move(image.identity);
  state->image_.content = image.content;
  state->image_.bytes = image.bytes;
  state->image_.owner = image.owner;
  auto file = JetFile::Open(state->file_name_, image.bytes, std::move(image.owner), header);
  if (!file.ok()) return file.status();
  auto store = SqliteStore::Create(state->file_name_);
  if (!store.ok()) return store.status();
  state->file_ = std::move(file.value());
  state->store_ = std::move(store.value());
  return state;
}

Result<std::unique_ptr<DatabaseState>> DatabaseState::Reader() const {
  auto store = SqliteStore::Reader(store_);
  if (!store.ok()) return store.status();
  std::unique_ptr<DatabaseState> reader(new DatabaseState());
  reader->file_name_ = file_name_;
  reader->pattern_ = pattern_;
  reader->id_ = id_;
  reader->identity_ = identity_;
  reader->image_ = image_;
  reader->header_ = header_;
  reader->file_ = file_;
  reader->store_ = std::move(store.value());
  reader->loaded_ = loaded_;
  reader->failed_ = failed_;
  reader->side_by_side_ = true;
  reader->reader_ = true;
  return reader;
}

Status DatabaseState::NoTable(std::string_view table) const {
  return Status(ErrorCode::kNotFound, file_name_ + ": no table " + std::string(table) + " in the database");
}

Result<std::unique_ptr<Snapshot>> DatabaseState::Query(std::string_view jet_sql,
                                                       const std::vector<DbValue>& params) {
  ParameterizedSql* bound = &scratch_;
  Shape* found = nullptr;
  if (params.empty()) {
    for (std::size_t k = 0; k < templated_.size(); ++k) {
      if (!MatchLiteralTemplate(*templated_[k]->literals, jet_sql, scratch_)) continue;
      found = templated_[k];
      std::rotate(templated_.begin(), templated_.begin() + static_cast<std::ptrdiff_t>(k),
                  templated_.begin() + static_cast<std::ptrdiff_t>(k) + 1);
      break;
    }
  }
  if (!found) {
    if (Status taken = ParameterizeJetSql(jet_sql, params, scratch_, spans_); !taken.ok())
      return taken.WithContext(file_name_);
    auto it = shapes_.find(bound->shape);
    if (it == shapes_.end()) {
      auto translated = TranslateJetSql(bound->shape);
      if (!translated.ok()) return translated.status().WithContext(file_name_);
      Shape shape;
      shape.sql = WithStorageOrderTies(translated->sql);
      for (const auto& name : translated->names) {
        auto table = file_->FindTable(name);
        if (table && std::find(shape.tables.begin(), shape.tables.end(), *table) == shape.tables.end())
          shape.tables.push_back(*table);
      }
      if (params.empty()) shape.literals = MakeLiteralTemplate(jet_sql, scratch_, spans_);
      it = shapes_.emplace(bound->shape, std::move(shape)).first;
      // Only a statement with literals taken out is run again with others.
      if (it->second.literals && !it->second.literals->kinds.empty()) {
        templated_.insert(templated_.begin(), &it->second);
        if (templated_.size() > kTemplates) templated_.pop_back();
      }
    }
    found = &it->second;
  }
  Shape& shape = *found;
  if (!shape.statement) {
    for (const auto& table : shape.tables) VANTREL_RETURN_IF_ERROR(EnsureLoaded(table).status());
    auto prepared = store_->Prepare(shape.sql);
    if (!prepared.ok()) return prepared.status();
    shape.statement = prepared.value();
  }
  auto cursor = store_->Run(shape.statement, bound->values);
  if (!cursor.ok()) return cursor.status();
  return MakeSnapshot(store_, std::move(cursor.value()), pattern_);
}

Result<DatabaseState::Keyed> DatabaseState::KeyedLookup(std::string_view table, std::string_view index) {
  auto name = file_->FindTable(table);
  if (!name) return NoTable(table);
  auto def = EnsureLoaded(*name);
  if (!def.ok()) return def.status();
  auto column = KeyColumn(*def.value(), index);
  if (!column.ok()) return column.status();
  VANTREL_RETURN_IF_ERROR(store_->CreateIndex(*name, {{column.value()}}));
  return Keyed{*name, column.value()};
}

Result<std::vector<std::string>> DatabaseState::FieldNames(std::string_view table) {
  auto name = file_->FindTable(table);
  if (!name) return NoTable(table);
  const TableDef* def = nullptr;
  TableDef read;
  if (auto it = loaded_.find(*name); it != loaded_.end()) {
    def = &it->second;
  } else {
    auto fresh = file_->ReadDef(*name);
    if (!fresh.ok()) return fresh.status();
    read = std::move(fresh.value());
    def = &read;
  }
  std::vector<std::string> names;
  for (const auto& c : def->columns) names.push_back(c.name);
  return names;
}

Status DatabaseState::LoadTables(const std::vector<std::string>& tables) {
  std::vector<std::string> names;
  for (const auto& table : tables) {
    auto name = file_->FindTable(table);
    if (!name || loaded_.count(*name) || failed_.count(*name)) continue;
    if (std::find(names.begin(), names.end(), *name) == names.end()) names.push_back(*name);
  }
  if (names.size() >= 2 && !side_by_side_) LoadSideBySide(names);
  // What did not load side by side loads here, one table after the other; the first table
  // of |tables| that did not read whole is the answer either way.
  for (const auto& table : tables) {
    auto name = file_->FindTable(table);
    if (!name) continue;
    VANTREL_RETURN_IF_ERROR(EnsureLoaded(*name).status());
  }
  return Status::Ok();
}

Result<DatabaseState::Loaded> DatabaseState::LoadTable(SqliteStore& store, const std::string& name,
                                                       const std::function<void()>& rows_in) {
  auto def = file_->ReadDef(name);
  if (!def.ok()) return def.status();
  auto loader = store.CreateTable(def.value());
  if (!loader.ok()) return loader.status();
  std::int64_t rows = 0;
  // Decoded on a thread of its own while this one inserts.
  Status status = PipeRows([&](const RowSink& sink) { return file_->ReadRows(name, sink); },
                           [&](const std::vector<DbValue>& row) {
                             ++rows;
                             return loader.value()->Add(row);
                           });
  if (status.ok()) status = loader.value()->Finish();
  if (status.ok() && rows_in) rows_in();
  if (status.ok() && hooks_.rows_in) status = hooks_.rows_in(name);
  // Made after the rows are in: one sort per index instead of an update per row.
  for (const IndexColumns& index : DispatchIndexes(name)) {
    if (!status.ok()) break;
    std::vector<SqliteStore::IndexKey> columns;
    for (const auto& c : index.columns)
      if (auto column = ColumnOf(def.value(), c.name)) columns.push_back({*column, c.descending});
    if (columns.size() == index.columns.size()) status = store.CreateIndex(name, columns);
  }
  if (!status.ok()) {
    loader.value().reset();
    store.DropTable(name);
    return status;
  }
  return Loaded{std::move(def.value()), rows};
}

const TableDef* DatabaseState::Record(const std::string& name, Loaded loaded) {
  ++tables_loaded_;
  rows_loaded_ += loaded.rows;
  return &loaded_.insert_or_assign(name, std::move(loaded.def)).first->second;
}

Result<const TableDef*> DatabaseState::EnsureLoaded(const std::string& name) {
  if (auto it = loaded_.find(name); it != loaded_.end()) return &it->second;
  if (auto it = failed_.find(name); it != failed_.end()) return it->second;
  if (reader_)
    return Status(ErrorCode::kInternal, file_name_ + ": table " + name + " was not loaded for this update");
  // The rows are in the store: their pages of the copy are not needed again, and going
  // before the indexes are made keeps the copy and the indexes from being held at once.
  bool released = false;
  auto loaded = LoadTable(*store_, name, [&] {
    ReleaseRows(name);
    released = true;
  });
  if (!loaded.ok()) {
    failed_.emplace(name, loaded.status());
    lost_rows_ = lost_rows_ || released;
    return loaded.status();
  }
  return Record(name, std::move(loaded.value()));
}

void DatabaseState::LoadSideBySide(const std::vector<std::string>& names) {
  side_by_side_ = true;
  if (!PageOwners()) return;
  auto pages_of = [&](const std::string& name) -> std::size_t {
    const auto it = definitions_->find(name);
    return it == definitions_->end() ? 0 : data_pages_->Of(it->second).size();
  };
  // The table with the most pages (in a dispatch file the incidents, most of the file).
  std::size_t largest = 0;
  for (std::size_t i = 1; i < names.size(); ++i)
    if (pages_of(names[i]) > pages_of(names[largest])) largest = i;

  // The others are shared out between the side loads, the largest first, each to the one
  // with the fewest pages so far; each load keeps the order of |names|.
  const unsigned cores = std::thread::hardware_concurrency();
  const std::size_t loads =
      std::min<std::size_t>({kSideLoads, names.size() - 1, cores > 2 ? cores - 1 : 1});
  struct Side {
    std::vector<std::size_t> tables;  // positions in |names|
    std::size_t pages = 0;
    std::unique_ptr<SqliteStore> annex;
    std::vector<std::optional<Result<Loaded>>> loaded;
    std::vector<char> released;  // the table's pages of the copy are given back
    bool done = false;
  };
  std::vector<Side> sides(loads);
  std::vector<std::size_t> by_size;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (i != largest) by_size.push_back(i);
  std::stable_sort(by_size.begin(), by_size.end(),
                   [&](std::size_t a, std::size_t b) { return pages_of(names[a]) > pages_of(names[b]); });
  for (const std::size_t i : by_size) {
    Side& least = *std::min_element(sides.begin(), sides.end(),
                                    [](const Side& a, const Side& b) { return a.pages < b.pages; });
    least.tables.push_back(i);
    least.pages += pages_of(names[i]);
  }
  for (Side& side : sides) {
    std::sort(side.tables.begin(), side.tables.end());
    side.loaded.resize(side.tables.size());
    side.released.assign(side.tables.size(), 0);
  }

  // The largest loads into the store. Once its rows are in and its pages of the copy given
  // back, the side loads start, each into an annex on a thread of its own, while the
  // largest's indexes are made here. Each table's pages of the copy are given back once its
  // rows are in, as here, so the copy shrinks while the annexes grow.
  std::vector<std::jthread> workers;  // joined before what they use goes, also when this throws
  workers.reserve(sides.size());
  bool largest_released = false;
  auto start_sides = [&] {
    // First, while no other thread is asking for memory: the system gives pages back
    // slowly while others are taken.
    ReleaseRows(names[largest]);
    largest_released = true;
    for (Side& side : sides) {
      try {
        auto made = SqliteStore::CreateAnnex(file_name_);
        if (!made.ok()) continue;
        side.annex = std::move(made.value());
        workers.emplace_back([&side, &names, this] {
          try {
            for (std::size_t k = 0; k < side.tables.size(); ++k) {
              const std::string& name = names[side.tables[k]];
              side.loaded[k].emplace(LoadTable(*side.annex, name, [&] {
                ReleaseRows(name);
                side.released[k] = 1;
              }));
            }
            side.done = true;
          } catch (...) {
            // Out of memory or threads: what is left loads here, one table after the other.
          }
        });
      } catch (...) {
        // No annex or no thread for it (out of memory or threads): its tables load here.
        side.annex.reset();
        break;
      }
    }
  };
  // The largest goes into an annex of its own too, when one can be had: a store whose
  // tables are all in annexes can have readers on other threads.
  std::unique_ptr<SqliteStore> own;
  if (auto made = SqliteStore::CreateAnnex(file_name_); made.ok()) own = std::move(made.value());
  auto loaded = LoadTable(own ? *own : *store_, names[largest], start_sides);
  for (auto& worker : workers) worker.join();
  if (loaded.ok() && own) {
    if (Status joined = store_->Join(std::move(own)); !joined.ok()) loaded = joined;
  }
  if (loaded.ok()) {
    Record(names[largest], std::move(loaded.value()));
  } else {
    failed_.emplace(names[largest], loaded.status());
    lost_rows_ = lost_rows_ || largest_released;
  }
  for (Side& side : sides) {
    Status joined = Status(ErrorCode::kInternal, file_name_ + ": a table loaded beside the others was lost");
    if (side.annex && side.done) joined = store_->Join(std::move(side.annex));
    for (std::size_t k = 0; k < side.tables.size(); ++k) {
      const std::string& name = names[side.tables[k]];
      const bool loaded_there = side.done && side.loaded[k]->ok();
      if (joined.ok() && loaded_there) {
        Record(name, std::move(side.loaded[k]->value()));
        continue;
      }
      // Not loaded there (the annex may be what failed), or lost with its annex: loaded
      // here again, one after the other, from the copy. A table whose pages of the copy are
      // gone cannot be: this state fails, and the next read takes the file anew.
      if (side.released[k]) {
        failed_.emplace(name, joined.ok() ? side.loaded[k]->status() : joined);
        lost_rows_ = true;
      }
    }
  }
}

bool DatabaseState::PageOwners() {
  if (!definitions_) {
    // The catalog: Id is the TDEF page (low 24 bits), Type 1 a table.
    definitions_.emplace();
    auto catalog = file_->ReadDef("MSysObjects");
    if (!catalog.ok()) return false;
    int id = -1, name = -1, type = -1;
    for (std::size_t i = 0; i < catalog->columns.size(); ++i) {
      const std::string& column = catalog->columns[i].name;
      if (EqualNoCase(column, "Id")) id = static_cast<int>(i);
      if (EqualNoCase(column, "Name")) name = static_cast<int>(i);
      if (EqualNoCase(column, "Type")) type = static_cast<int>(i);
    }
    if (id < 0 || name < 0 || type < 0) return false;
    (void)file_->ReadRows("MSysObjects", [&](const std::vector<DbValue>& row) {
      const auto* n = std::get_if<std::string>(&row[static_cast<std::size_t>(name)]);
      const auto* i = std::get_if<std::int64_t>(&row[static_cast<std::size_t>(id)]);
      const auto* k = std::get_if<std::int64_t>(&row[static_cast<std::size_t>(type)]);
      if (n && i && k && (*k & 0x7F) == 1) definitions_->emplace(*n, static_cast<std::uint32_t>(*i) & 0x00FFFFFF);
      return Status::Ok();
    });
    data_pages_.emplace(image_.bytes, static_cast<std::size_t>(header_.page_size));
  }
  return data_pages_.has_value();
}

void DatabaseState::ReleaseRows(const std::string& table) {
  // Jet 3's pages are smaller than a memory page; its files are small anyway.
  if (header_.page_size < 4096 || !PageOwners()) return;
  const auto page_size = static_cast<std::size_t>(header_.page_size);
  auto it = definitions_->find(table);
  if (it == definitions_->end()) return;
  // A run of neighbouring pages goes back in one call: each call costs every thread of the
  // process a flush of its address cache, whatever its length.
  const auto& pages = data_pages_->Of(it->second);
  for (std::size_t first = 0; first < pages.size();) {
    std::size_t end = first + 1;
    while (end < pages.size() && pages[end] == pages[end - 1] + 1) ++end;
    ReleaseImageBytes(image_, static_cast<std::size_t>(pages[first]) * page_size, (end - first) * page_size);
    first = end;
  }
}

// The field a keyed lookup on |index| searches: the file's own index when the table has
// any; otherwise a field of that name, or for "PrimaryKey" the field <Table>ID or else the
// first field.
Result<std::string> DatabaseState::KeyColumn(const TableDef& def, std::string_view index) const {
  auto missing = [&] {
    return Status(ErrorCode::kNotFound,
                  file_name_ + ": no index " + std::string(index) + " on table " + def.name);
  };
  if (!def.indexes.empty()) {
    for (const auto& idx : def.indexes)
      if (EqualNoCase(idx.name, index)) return def.columns[static_cast<std::size_t>(idx.columns.front())].name;
    return missing();
  }
  if (auto column = ColumnOf(def, index)) return *column;
  if (EqualNoCase(index, "PrimaryKey")) {
    if (auto column = ColumnOf(def, def.name + "ID")) return *column;
    return def.columns.front().name;
  }
  return missing();
}

}  // namespace vantrel::jet
