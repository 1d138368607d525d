#include "platform/jet/sqlite_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "common/number_text.h"
#include "platform/jet/date_key.h"

namespace vantrel::jet {
namespace {

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StmtFinalizer {
  void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

constexpr const char* kBoolType = "BOOLEAN";
constexpr const char* kDateType = "DATETIME";

const char* DeclaredType(ColumnKind kind) {
  switch (kind) {
    case ColumnKind::kText: return "TEXT COLLATE NOCASE";
    case ColumnKind::kInteger: return "INTEGER";
    case ColumnKind::kBool: return kBoolType;
    case ColumnKind::kReal: return "REAL";
    case ColumnKind::kDate: return kDateType;
    case ColumnKind::kBlob: return "BLOB";
  }
  return "TEXT";
}

bool StartsWith(const char* text, const char* prefix) {
  return text && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool SameType(const char* decl, const char* type) {
  return decl && sqlite3_stricmp(decl, type) == 0;
}

// How a result column is read back: by the type its source column was declared with.
enum ColumnRead : int { kPlain = 0, kDate = 1, kBool = 2 };

int ReadOf(const char* decl) {
  if (SameType(decl, kDateType)) return kDate;
  if (SameType(decl, kBoolType)) return kBool;
  return kPlain;
}

// |copy|: SQLite copies text and blobs (a value that does not outlive the call).
int Bind(sqlite3_stmt* stmt, int index, const DbValue& v, bool copy) {
  struct Visitor {
    sqlite3_stmt* stmt;
    int index;
    bool copy;
    int operator()(const DbNull&) const { return sqlite3_bind_null(stmt, index); }
    int operator()(const DbBool& b) const { return sqlite3_bind_int64(stmt, index, b.value ? -1 : 0); }
    int operator()(std::int64_t n) const { return sqlite3_bind_int64(stmt, index, n); }
    int operator()(double d) const { return sqlite3_bind_double(stmt, index, d); }
    int operator()(const std::string& s) const {
      return sqlite3_bind_text(stmt, index, s.data(), static_cast<int>(s.size()),
                               copy ? SQLITE_TRANSIENT : SQLITE_STATIC);
    }
    int operator()(const DateTime& t) const { return sqlite3_bind_double(stmt, index, DateKey(t)); }
  };
  return std::visit(Visitor{stmt, index, copy}, v);
}

// A loaded blob keeps its bytes; bind it as a blob so it is not taken as text. The row lives
// until the insert has run, so nothing is copied.
int BindCell(sqlite3_stmt* stmt, int index, const DbValue& v, ColumnKind kind) {
  if (kind == ColumnKind::kBlob) {
    if (const auto* s = std::get_if<std::string>(&v))
      return sqlite3_bind_blob(stmt, index, s->data(), static_cast<int>(s->size()), SQLITE_STATIC);
  }
  return Bind(stmt, index, v, false);
}

DbValue ColumnValue(sqlite3_stmt* stmt, int i, int read) {
  const int type = sqlite3_column_type(stmt, i);
  if (type == SQLITE_NULL) return DbNull{};
  if (read == kDate && (type == SQLITE_FLOAT || type == SQLITE_INTEGER))
    return FromDateKey(sqlite3_column_double(stmt, i));
  if (read == kBool && (type == SQLITE_FLOAT || type == SQLITE_INTEGER))
    return DbBool{sqlite3_column_double(stmt, i) != 0};
  switch (type) {
    case SQLITE_INTEGER: return std::int64_t{sqlite3_column_int64(stmt, i)};
    case SQLITE_FLOAT: return sqlite3_column_double(stmt, i);
    default: {
      const auto* data = static_cast<const char*>(
          type == SQLITE_BLOB ? sqlite3_column_blob(stmt, i)
                              : reinterpret_cast<const void*>(sqlite3_column_text(stmt, i)));
      const int size = sqlite3_column_bytes(stmt, i);
      return std::string(data ? data : "", data ? static_cast<std::size_t>(size) : 0);
    }
  }
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

// |name| with ASCII letters in lower case: names EqualNoCase calls the same fold alike.
std::string Folded(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k)
    if (AsciiLower(a[k]) != AsciiLower(b[k])) return false;
  return true;
}

// FNV-1a of |name| with ASCII letters folded to lower case: names EqualNoCase calls the
// same have the same key.
std::uint32_t NameKey(std::string_view name) {
  std::uint32_t key = 2166136261u;
  for (const char c : name) key = (key ^ static_cast<unsigned char>(AsciiLower(c))) * 16777619u;
  return key;
}

// Field names remembered per result shape (ResultShape::asked).
constexpr std::size_t kAskedPerShape = 32;

// Idle prepared statements kept per text: one per level of nesting a page builder reaches.
constexpr std::size_t kIdlePerText = 4;

}  // namespace

std::string QuoteName(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::optional<int> SqliteStore::ResultShape::Column(std::string_view name) const {
  // Every field of every row is looked up by name: most names are passed over by their key.
  if (keys.size() == names.size()) {
    for (const Asked& a : asked)
      if (a.data == name.data() && std::string_view(a.text) == name) return a.column;
    const std::uint32_t key = NameKey(name);
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (keys[i] != key || !EqualNoCase(names[i], name)) continue;
      // A name asked for from another place of memory takes the place of its old one: a
      // caller that builds its names anew each time fills one entry, not all of them.
      auto same = std::find_if(asked.begin(), asked.end(), [&](const Asked& a) { return std::string_view(a.text) == name; });
      if (same != asked.end()) {
        same->data = name.data();
      } else if (asked.size() < kAskedPerShape) {
        asked.push_back({name.data(), std::string(name), static_cast<int>(i)});
      }
      return static_cast<int>(i);
    }
    return std::nullopt;
  }
  for (std::size_t i = 0; i < names.size(); ++i)
    if (EqualNoCase(names[i], name)) return static_cast<int>(i);
  return std::nullopt;
}

// One statement text: its idle prepared statements and what running it has cost.
struct SqliteStore::Prepared {
  std::vector<StmtPtr> idle;
  std::shared_ptr<const SqliteStore::ResultShape> shape;
  SqliteStore::StatementStats stats;
};

namespace {
using CachedStatement = SqliteStore::Prepared;
}  // namespace

struct SqliteStore::Impl {
  std::string file_name;
  // A reader's store, whose annexes' blocks it reads. Declared before |db|: closed after it.
  std::shared_ptr<SqliteStore> read_from;
  // Each annex's block, read-only, under the name it is attached as.
  struct Block {
    std::string schema;
    unsigned char* pages = nullptr;
    sqlite3_int64 size = 0;
  };
  std::vector<Block> blocks;
  // The annexes whose tables were joined: their connections hold those tables' pages.
  // Declared before |db|, so they are closed after it.
  std::vector<std::unique_ptr<SqliteStore>> annexes;
  std::int64_t annex_bytes = 0;  // the size of their pages
  std::unordered_set<std::string> annex_tables;  // their names, folded to lower case
  DbPtr db;
  // Declared after |db|: its statements are finalized before the database is closed.
  std::unordered_map<std::string, std::unique_ptr<CachedStatement>> cache;

  Status Fail(int rc, std::string_view sql) const {
    const std::string message = sqlite3_errmsg(db.get());
    const char* no_table = "no such table: ";
    const char* no_column = "no such column: ";
    if (StartsWith(message.c_str(), no_table))
      return Status(ErrorCode::kNotFound, file_name + ": no table " +
                                              message.substr(std::strlen(no_table)) +
                                              " in the database (statement: " + std::string(sql) + ")");
    if (StartsWith(message.c_str(), no_column))
      return Status(ErrorCode::kNotFound, file_name + ": no field " +
                                              message.substr(std::strlen(no_column)) +
                                              " (statement: " + std::string(sql) + ")");
    (void)rc;
    return Status(ErrorCode::kDatabase,
                  file_name + ": " + message + " (statement: " + std::string(sql) + ")");
  }

  // Whether this connection's own database (not an annex) has a table named |table|.
  bool HasOwnTable(const std::string& table) {
    auto found = Prepare("SELECT 1 FROM main.sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE");
    if (!found.ok()) return false;
    sqlite3_bind_text(found.value().get(), 1, table.data(), static_cast<int>(table.size()), SQLITE_TRANSIENT);
    return sqlite3_step(found.value().get()) == SQLITE_ROW;
  }

  // The statements between two changes of the store read in one transaction: a statement
  // run outside one takes and gives back its own, which costs a look-up about a fifth of
  // its time. Every change (Exec) ends it first; a statement still being read goes on.
  bool reading = false;
  void HoldReads() {
    if (reading || !sqlite3_get_autocommit(db.get())) return;
    reading = sqlite3_exec(db.get(), "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  void EndReads() {
    if (!reading) return;
    reading = false;
    if (!sqlite3_get_autocommit(db.get())) (void)sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr);
  }

  Status Exec(const std::string& sql) {
    EndReads();
    char* error = nullptr;
    const int rc = sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, &error);
    sqlite3_free(error);
    if (rc != SQLITE_OK) return Fail(rc, sql);
    return Status::Ok();
  }

  // Attaches |block| read-only. Of a fixed size, it is read in place (the pager maps it)
  // rather than copied page by page into this connection's cache.
  Status Attach(const Block& block) {
    VANTREL_RETURN_IF_ERROR(Exec("ATTACH ':memory:' AS " + block.schema));
    const int rc = sqlite3_deserialize(db.get(), block.schema.c_str(), block.pages, block.size, block.size,
                                       SQLITE_DESERIALIZE_READONLY);
    Status mapped = rc == SQLITE_OK ? Exec("PRAGMA " + block.schema + ".mmap_size = " + IntText(block.size))
                                    : Fail(rc, "deserialize " + block.schema);
    if (!mapped.ok()) (void)Exec("DETACH " + block.schema);
    return mapped;
  }

  Result<StmtPtr> Prepare(std::string_view sql) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v2(db.get(), sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
    StmtPtr stmt(raw);
    if (rc != SQLITE_OK) return Fail(rc, sql);
    if (!stmt) return Status(ErrorCode::kInvalidInput, file_name + ": empty statement");
    return stmt;
  }

  // The cache entry of |sql|, prepared (and kept idle) the first time.
  Result<CachedStatement*> Find(const std::string& sql) {
    auto it = cache.find(sql);
    if (it != cache.end()) return it->second.get();
    auto stmt = Prepare(sql);
    if (!stmt.ok()) return stmt.status();
    auto entry = std::make_unique<CachedStatement>();
    auto shape = std::make_shared<ResultShape>();
    const int columns = sqlite3_column_count(stmt.value().get());
    for (int i = 0; i < columns; ++i) {
      const char* name = sqlite3_column_name(stmt.value().get(), i);
      shape->names.emplace_back(name ? name : "");
      shape->keys.push_back(NameKey(shape->names.back()));
      shape->kinds.push_back(ReadOf(sqlite3_column_decltype(stmt.value().get(), i)));
    }
    entry->shape = std::move(shape);
    entry->stats.sql = sql;
    entry->stats.prepared = 1;
    entry->idle.push_back(std::move(stmt.value()));
    return cache.emplace(sql, std::move(entry)).first->second.get();
  }

  // A prepared statement of |entry|: an idle one, or a new one while the others run.
  Result<StmtPtr> Acquire(CachedStatement* entry) {
    if (!entry->idle.empty()) {
      StmtPtr stmt = std::move(entry->idle.back());
      entry->idle.pop_back();
      return stmt;
    }
    auto stmt = Prepare(entry->stats.sql);
    if (!stmt.ok()) return stmt.status();
    ++entry->stats.prepared;
    return std::move(stmt.value());
  }

  void Release(CachedStatement* entry, StmtPtr stmt) {
    sqlite3_stmt* raw = stmt.get();
    entry->stats.full_scan_steps += sqlite3_stmt_status(raw, SQLITE_STMTSTATUS_FULLSCAN_STEP, 1);
    entry->stats.sorts += sqlite3_stmt_status(raw, SQLITE_STMTSTATUS_SORT, 1);
    entry->stats.auto_indexes += sqlite3_stmt_status(raw, SQLITE_STMTSTATUS_AUTOINDEX, 1);
    // Its parameters are all bound again by the next run.
    sqlite3_reset(raw);
    if (entry->idle.size() < kIdlePerText) entry->idle.push_back(std::move(stmt));
  }
};

namespace {

class StoreCursor : public SqliteStore::Cursor {
 public:
  StoreCursor(SqliteStore::Impl* store, CachedStatement* entry, StmtPtr stmt)
      : store_(store), entry_(entry), stmt_(std::move(stmt)) {}
  ~StoreCursor() override { store_->Release(entry_, std::move(stmt_)); }

  const SqliteStore::ResultShape& Shape() const override { return *entry_->shape; }
  bool AtEnd() const override { return at_end_; }
  Status Next() override {
    if (at_end_) return Status::Ok();
    const int rc = sqlite3_step(stmt_.get());
    if (rc == SQLITE_ROW) return Status::Ok();
    at_end_ = true;
    if (rc == SQLITE_DONE) return Status::Ok();
    return store_->Fail(rc, entry_->stats.sql);
  }
  DbValue Value(int column) const override {
    if (at_end_ || column < 0 || column >= static_cast<int>(entry_->shape->kinds.size())) return DbNull{};
    return ColumnValue(stmt_.get(), column, entry_->shape->kinds[static_cast<std::size_t>(column)]);
  }

 private:
  SqliteStore::Impl* store_;
  CachedStatement* entry_;
  StmtPtr stmt_;
  bool at_end_ = false;
};

class TableLoader : public SqliteStore::Loader {
 public:
  TableLoader(sqlite3* db, std::string file_name, StmtPtr insert, std::vector<ColumnKind> kinds)
      : db_(db), file_name_(std::move(file_name)), insert_(std::move(insert)), kinds_(std::move(kinds)) {}
  ~TableLoader() override {
    if (!finished_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }

  Status Add(const std::vector<DbValue>& row) override {
    sqlite3_stmt* stmt = insert_.get();
    const std::size_t n = std::min(row.size(), kinds_.size());
    for (std::size_t i = 0; i < n; ++i) BindCell(stmt, static_cast<int>(i + 1), row[i], kinds_[i]);
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    // Every cell is bound again for the next row; only a short row leaves old ones behind.
    if (n < kinds_.size()) sqlite3_clear_bindings(stmt);
    if (rc != SQLITE_DONE)
      return Status(ErrorCode::kDatabase, file_name_ + ": loading a row failed: " + sqlite3_errmsg(db_));
    return Status::Ok();
  }

  Status Finish() override {
    insert_.reset();
    finished_ = true;
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
      return Status(ErrorCode::kDatabase, file_name_ + ": " + sqlite3_errmsg(db_));
    return Status::Ok();
  }

 private:
  sqlite3* db_;
  std::string file_name_;
  StmtPtr insert_;
  std::vector<ColumnKind> kinds_;
  bool finished_ = false;
};

}  // namespace

SqliteStore::SqliteStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SqliteStore::~SqliteStore() = default;

namespace {

// |name| is the database of a new connection: ":memory:", or a URI.
Result<std::unique_ptr<SqliteStore::Impl>> OpenImpl(std::string file_name, const char* name) {
  // SQLite counts its memory under a process-wide lock unless told not to before its first
  // use; the store never reads the counts. (Refused harmlessly once SQLite is running.)
  static const int kNoMemoryStatistics = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  (void)kNoMemoryStatistics;
  auto impl = std::make_unique<SqliteStore::Impl>();
  impl->file_name = std::move(file_name);
  sqlite3* raw = nullptr;
  // One thread at a time uses a store: no locking on each call.
  const int rc = sqlite3_open_v2(
      name, &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI, nullptr);
  impl->db.reset(raw);
  if (rc != SQLITE_OK)
    return Status(ErrorCode::kInternal, "in-memory database: " + std::string(sqlite3_errstr(rc)));
  // Nothing here is ever rolled back after a commit or kept past the process: no journal, and
  // sorts stay in memory instead of temporary files.
  VANTREL_RETURN_IF_ERROR(impl->Exec("PRAGMA journal_mode = OFF"));
  VANTREL_RETURN_IF_ERROR(impl->Exec("PRAGMA temp_store = MEMORY"));
  return impl;
}

}  // namespace

Result<std::unique_ptr<SqliteStore>> SqliteStore::Create(std::string file_name) {
  auto impl = OpenImpl(std::move(file_name), ":memory:");
  if (!impl.ok()) return impl.status();
  return std::unique_ptr<SqliteStore>(new SqliteStore(std::move(impl.value())));
}

Result<std::unique_ptr<SqliteStore>> SqliteStore::CreateAnnex(std::string file_name) {
  // In memory too, but as one block that another connection can read in place (and that
  // only this connection sees: the name has no leading slash).
  auto impl = OpenImpl(std::move(file_name), "file:annex?vfs=memdb");
  if (!impl.ok()) return impl.status();
  return std::unique_ptr<SqliteStore>(new SqliteStore(std::move(impl.value())));
}

Status SqliteStore::Join(std::unique_ptr<SqliteStore> annex) {
  if (impl_->annexes.size() >= kMostAnnexes)
    return Status(ErrorCode::kInternal, impl_->file_name + ": the store has all the annexes it can take");
  Impl& other = *annex->impl_;
  other.cache.clear();
  other.EndReads();
  sqlite3* from = other.db.get();
  std::vector<std::string> tables;
  {
    auto listed = other.Prepare("SELECT name FROM sqlite_master WHERE type = 'table'");
    if (!listed.ok()) return listed.status();
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(listed.value().get())) == SQLITE_ROW) {
      const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(listed.value().get(), 0));
      tables.emplace_back(name ? name : "");
    }
    if (rc != SQLITE_DONE) return other.Fail(rc, "the annex's tables");
  }
  if (tables.empty()) return Status::Ok();
  // What the loads left in the annex's page cache is not read again.
  sqlite3_db_release_memory(from);
  sqlite3_int64 size = 0;
  unsigned char* pages = sqlite3_serialize(from, "main", &size, SQLITE_SERIALIZE_NOCOPY);
  if (!pages || size <= 0)
    return Status(ErrorCode::kInternal, impl_->file_name + ": the loaded tables cannot be shared");
  Impl::Block block{"vt_annex" + IntText(static_cast<std::int64_t>(impl_->annexes.size()) + 1), pages, size};
  VANTREL_RETURN_IF_ERROR(impl_->Attach(block));
  impl_->blocks.push_back(block);
  for (const auto& name : tables) impl_->annex_tables.insert(Folded(name));
  impl_->annex_bytes += size;
  impl_->annexes.push_back(std::move(annex));
  return Status::Ok();
}

Result<std::shared_ptr<SqliteStore>> SqliteStore::Reader(std::shared_ptr<SqliteStore> of) {
  Impl& from = *of->impl_;
  auto impl = OpenImpl(from.file_name, ":memory:");
  if (!impl.ok()) return impl.status();
  Impl& reader = *impl.value();
  // The tables in the store's own database (those loaded one at a time, for the settings)
  // are copied, when they are few; the annexes' blocks are shared.
  {
    auto own = from.Prepare("SELECT 1 FROM main.sqlite_master");
    if (!own.ok()) return own.status();
    if (sqlite3_step(own.value().get()) == SQLITE_ROW) {
      sqlite3_int64 size = 0;
      unsigned char* copy = sqlite3_serialize(from.db.get(), "main", &size, 0);
      if (!copy) return Status(ErrorCode::kInternal, from.file_name + ": the store's own tables cannot be copied");
      if (size > kMostCopiedForReader) {
        sqlite3_free(copy);
        return Status(ErrorCode::kInternal, from.file_name + ": the store's own tables are too large to copy");
      }
      // Read-only and of a fixed size: read in place, as an annex's block is.
      const int rc = sqlite3_deserialize(reader.db.get(), "main", copy, size, size,
                                         SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY);
      if (rc != SQLITE_OK) return reader.Fail(rc, "deserialize main");
      VANTREL_RETURN_IF_ERROR(reader.Exec("PRAGMA main.mmap_size = " + IntText(size)));
    }
  }
  for (const Impl::Block& block : from.blocks) VANTREL_RETURN_IF_ERROR(reader.Attach(block));
  reader.annex_tables = from.annex_tables;
  reader.read_from = std::move(of);
  return std::shared_ptr<SqliteStore>(new SqliteStore(std::move(impl.value())));
}

Result<std::unique_ptr<SqliteStore::Loader>> SqliteStore::CreateTable(const TableDef& def) {
  std::string create = "CREATE TABLE " + QuoteName(def.name) + " (";
  std::string insert = "INSERT INTO " + QuoteName(def.name) + " VALUES (";
  std::vector<ColumnKind> kinds;
  for (std::size_t i = 0; i < def.columns.size(); ++i) {
    if (i) {
      create += ", ";
      insert += ", ";
    }
    create += QuoteName(def.columns[i].name) + " " + DeclaredType(def.columns[i].kind);
    insert += "?";
    kinds.push_back(def.columns[i].kind);
  }
  create += ")";
  insert += ")";
  if (def.columns.empty())
    return Status(ErrorCode::kInvalidInput, impl_->file_name + ": table " + def.name + " has no fields");
  VANTREL_RETURN_IF_ERROR(impl_->Exec(create));
  // A table that cannot take its rows does not stay behind empty.
  if (Status begun = impl_->Exec("BEGIN"); !begun.ok()) {
    DropTable(def.name);
    return begun;
  }
  auto stmt = impl_->Prepare(insert);
  if (!stmt.ok()) {
    impl_->Exec("ROLLBACK").ok();
    DropTable(def.name);
    return stmt.status();
  }
  return std::unique_ptr<Loader>(
      new TableLoader(impl_->db.get(), impl_->file_name, std::move(stmt.value()), std::move(kinds)));
}

void SqliteStore::DropTable(const std::string& table) {
  (void)impl_->Exec("DROP TABLE IF EXISTS " + QuoteName(table));
}

Status SqliteStore::CreateIndex(const std::string& table, const std::vector<IndexKey>& columns) {
  std::string name = "vt_" + table;
  std::string list;
  for (const auto& c : columns) {
    name += "_" + c.column + (c.descending ? "_desc" : "");
    if (!list.empty()) list += ", ";
    list += QuoteName(c.column) + (c.descending ? " DESC" : "");
  }
  // An annex is read-only: its tables keep the indexes they were loaded with. (A table of
  // this name in the store's own database, loaded here after it failed there, is the one
  // statements find, and is indexed.)
  if (impl_->annex_tables.count(Folded(table)) != 0 && !impl_->HasOwnTable(table)) return Status::Ok();
  // A reader's tables are all read-only: they have the indexes their store gave them.
  if (impl_->read_from) return Status::Ok();
  return impl_->Exec("CREATE INDEX IF NOT EXISTS " + QuoteName(name) + " ON " + QuoteName(table) + " (" +
                     list + ")");
}

Result<SqliteStore::Prepared*> SqliteStore::Prepare(const std::string& sql) { return impl_->Find(sql); }

Result<std::unique_ptr<SqliteStore::Cursor>> SqliteStore::Run(const std::string& sql,
                                                              const std::vector<DbValue>& params) {
  auto entry = impl_->Find(sql);
  if (!entry.ok()) return entry.status();
  return Run(entry.value(), params);
}

Result<std::unique_ptr<SqliteStore::Cursor>> SqliteStore::Run(Prepared* entry, const std::vector<DbValue>& params) {
  auto stmt = impl_->Acquire(entry);
  if (!stmt.ok()) return stmt.status();
  impl_->HoldReads();
  sqlite3_stmt* raw = stmt.value().get();
  auto cursor = std::make_unique<StoreCursor>(impl_.get(), entry, std::move(stmt.value()));
  const int expected = sqlite3_bind_parameter_count(raw);
  if (expected != static_cast<int>(params.size()))
    return Status(ErrorCode::kInvalidInput,
                  impl_->file_name + ": the statement takes " + IntText(expected) + " parameters, " +
                      IntText(static_cast<std::int64_t>(params.size())) + " given (statement: " +
                      entry->stats.sql + ")");
  for (std::size_t i = 0; i < params.size(); ++i) Bind(raw, static_cast<int>(i + 1), params[i], true);
  ++entry->stats.runs;
  VANTREL_RETURN_IF_ERROR(cursor->Next());
  return std::unique_ptr<Cursor>(std::move(cursor));
}

Result<RowSet> SqliteStore::Query(const std::string& sql, const std::vector<DbValue>& params) {
  auto cursor = Run(sql, params);
  if (!cursor.ok()) return cursor.status();
  Cursor& rows = *cursor.value();
  RowSet result;
  result.names = rows.Shape().names;
  const int columns = static_cast<int>(result.names.size());
  while (!rows.AtEnd()) {
    std::vector<DbValue> row;
    row.reserve(static_cast<std::size_t>(columns));
    for (int i = 0; i < columns; ++i) row.push_back(rows.Value(i));
    result.rows.push_back(std::move(row));
    VANTREL_RETURN_IF_ERROR(rows.Next());
  }
  return result;
}

std::int64_t SqliteStore::Bytes() const {
  int used = 0;
  int highest = 0;
  sqlite3_db_status(impl_->db.get(), SQLITE_DBSTATUS_CACHE_USED, &used, &highest, 0);
  return used + impl_->annex_bytes;
}

std::vector<SqliteStore::StatementStats> SqliteStore::Stats() const {
  std::vector<StatementStats> out;
  for (const auto& [sql, entry] : impl_->cache) out.push_back(entry->stats);
  return out;
}

}  // namespace vantrel::jet
