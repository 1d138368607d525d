#include "platform/jet/sqlite_store.h"

#include <sqlite3.h>

#include <cstring>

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

int Bind(sqlite3_stmt* stmt, int index, const DbValue& v, sqlite3_destructor_type keep = SQLITE_TRANSIENT) {
  struct Visitor {
    sqlite3_stmt* stmt;
    int index;
    sqlite3_destructor_type keep;
    int operator()(const DbNull&) const { return sqlite3_bind_null(stmt, index); }
    int operator()(const DbBool& b) const { return sqlite3_bind_int64(stmt, index, b.value ? -1 : 0); }
    int operator()(std::int64_t n) const { return sqlite3_bind_int64(stmt, index, n); }
    int operator()(double d) const { return sqlite3_bind_double(stmt, index, d); }
    int operator()(const std::string& s) const {
      return sqlite3_bind_text(stmt, index, s.data(), static_cast<int>(s.size()), keep);
    }
    int operator()(const DateTime& t) const { return sqlite3_bind_double(stmt, index, DateKey(t)); }
  };
  return std::visit(Visitor{stmt, index, keep}, v);
}

// A loaded blob keeps its bytes; bind it as a blob so it is not taken as text. The row
// outlives the insert it is bound to, so its text is not copied.
int BindCell(sqlite3_stmt* stmt, int index, const DbValue& v, ColumnKind kind) {
  if (kind == ColumnKind::kBlob) {
    if (const auto* s = std::get_if<std::string>(&v))
      return sqlite3_bind_blob(stmt, index, s->data(), static_cast<int>(s->size()), SQLITE_STATIC);
  }
  return Bind(stmt, index, v, SQLITE_STATIC);
}

DbValue ColumnValue(sqlite3_stmt* stmt, int i, const char* decl) {
  const int type = sqlite3_column_type(stmt, i);
  if (type == SQLITE_NULL) return DbNull{};
  if (SameType(decl, kDateType) && (type == SQLITE_FLOAT || type == SQLITE_INTEGER))
    return FromDateKey(sqlite3_column_double(stmt, i));
  if (SameType(decl, kBoolType) && (type == SQLITE_FLOAT || type == SQLITE_INTEGER))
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

struct SqliteStore::Impl {
  std::string file_name;
  DbPtr db;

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

  Status Exec(const std::string& sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, &error);
    sqlite3_free(error);
    if (rc != SQLITE_OK) return Fail(rc, sql);
    return Status::Ok();
  }

  Result<StmtPtr> Prepare(std::string_view sql) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v2(db.get(), sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
    StmtPtr stmt(raw);
    if (rc != SQLITE_OK) return Fail(rc, sql);
    if (!stmt) return Status(ErrorCode::kInvalidInput, file_name + ": empty statement");
    return stmt;
  }
};

namespace {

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
    // Every parameter is bound again for the next row.
    sqlite3_reset(stmt);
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

Result<std::unique_ptr<SqliteStore>> SqliteStore::Create(std::string file_name) {
  auto impl = std::make_unique<Impl>();
  impl->file_name = std::move(file_name);
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  impl->db.reset(raw);
  if (rc != SQLITE_OK)
    return Status(ErrorCode::kInternal, "in-memory database: " + std::string(sqlite3_errstr(rc)));
  return std::unique_ptr<SqliteStore>(new SqliteStore(std::move(impl)));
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
  VANTREL_RETURN_IF_ERROR(impl_->Exec("BEGIN"));
  auto stmt = impl_->Prepare(insert);
  if (!stmt.ok()) {
    impl_->Exec("ROLLBACK").ok();
    return stmt.status();
  }
  return std::unique_ptr<Loader>(
      new TableLoader(impl_->db.get(), impl_->file_name, std::move(stmt.value()), std::move(kinds)));
}

void SqliteStore::DropTable(const std::string& table) {
  (void)impl_->Exec("DROP TABLE IF EXISTS " + QuoteName(table));
}

Status SqliteStore::CreateIndex(const std::string& table, const std::string& column) {
  return impl_->Exec("CREATE INDEX IF NOT EXISTS " + QuoteName("vt_" + table + "_" + column) +
                     " ON " + QuoteName(table) + " (" + QuoteName(column) + ")");
}

Result<RowSet> SqliteStore::Query(std::string_view sql, const std::vector<DbValue>& params) {
  auto prepared = impl_->Prepare(sql);
  if (!prepared.ok()) return prepared.status();
  sqlite3_stmt* stmt = prepared.value().get();
  const int expected = sqlite3_bind_parameter_count(stmt);
  if (expected != static_cast<int>(params.size()))
    return Status(ErrorCode::kInvalidInput,
                  impl_->file_name + ": the statement takes " + IntText(expected) +
                      " parameters, " + IntText(static_cast<std::int64_t>(params.size())) + " given (statement: " +
                      std::string(sql) + ")");
  for (std::size_t i = 0; i < params.size(); ++i) Bind(stmt, static_cast<int>(i + 1), params[i]);

  RowSet result;
  const int columns = sqlite3_column_count(stmt);
  std::vector<const char*> decls(columns);
  for (int i = 0; i < columns; ++i) {
    const char* name = sqlite3_column_name(stmt, i);
    result.names.emplace_back(name ? name : "");
    decls[i] = sqlite3_column_decltype(stmt, i);
  }
  for (;;) {
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) return impl_->Fail(rc, sql);
    std::vector<DbValue> row;
    row.reserve(columns);
    for (int i = 0; i < columns; ++i) row.push_back(ColumnValue(stmt, i, decls[i]));
    result.rows.push_back(std::move(row));
  }
  return result;
}

}  // namespace vantrel::jet
