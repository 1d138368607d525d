#include "platform/jet/jet_dispatch_db.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>

#include "common/number_text.h"
#include "platform/jet/jet_file.h"
#include "platform/jet/jet_format.h"
#include "platform/jet/jet_header.h"
#include "platform/jet/jet_snapshot.h"
#include "platform/jet/jet_sql.h"
#include "platform/jet/sqlite_store.h"

namespace vantrel {
namespace {

using jet::JetFile;
using jet::SqliteStore;
using jet::TableDef;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

Result<std::string> ReadWholeFile(const std::string& path) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status))
    return Status(ErrorCode::kNotFound, path + ": no such database file");
  if (!std::filesystem::is_regular_file(status))
    return Status(ErrorCode::kInvalidInput, path + ": not a database file (not a regular file)");
  // Refused before any of it is read: a Jet file cannot be larger.
  const auto size = std::filesystem::file_size(path, ec);
  if (!ec && size > jet::kMaxFileBytes)
    return Status(ErrorCode::kInvalidInput, path + ": the file is " + IntText(static_cast<std::int64_t>(size)) +
                                                " bytes, over the 2 GB a Jet database can hold");
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    const int error = errno;
    return Status(error == EACCES ? ErrorCode::kPermission : ErrorCode::kIo,
                  path + ": cannot open the database file: " + std::strerror(error));
  }
  std::string bytes;
  char buffer[1 << 16];
  for (;;) {
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
    bytes.append(buffer, n);
    // A file that grew past the limit while it was read is refused by the reader.
    if (bytes.size() > jet::kMaxFileBytes) break;
    if (n < sizeof buffer) break;
  }
  if (std::ferror(file.get()))
    return Status(ErrorCode::kIo, path + ": reading the database file failed");
  return bytes;
}

class JetDispatchDb : public DispatchDb {
 public:
  explicit JetDispatchDb(DispatchDbOptions options)
      : options_(std::move(options)),
        last_open_(ErrorCode::kInvalidInput, options_.path + ": the database is not open") {}

  Status Open() override {
    Close();
    last_open_ = DoOpen();
    return last_open_;
  }
  bool IsOpen() const override { return file_ != nullptr; }
  Status LastOpenStatus() const override { return last_open_; }
  std::string Path() const override { return options_.path; }

  Result<std::unique_ptr<Snapshot>> Query(std::string_view jet_sql,
                                          const std::vector<DbValue>& params) override {
    if (!IsOpen()) return last_open_.ok() ? NotOpen() : last_open_;
    auto translated = jet::TranslateJetSql(jet_sql);
    if (!translated.ok()) return translated.status().WithContext(options_.path);
    for (const auto& name : translated.value().names) {
      if (auto table = file_->FindTable(name)) VANTREL_RETURN_IF_ERROR(EnsureLoaded(*table).status());
    }
    auto rows = store_->Query(translated.value().sql, params);
    if (!rows.ok()) return rows.status();
    return jet::MakeSnapshot(std::move(rows.value()), options_.general_date_pattern);
  }

  Result<std::unique_ptr<KeyedTable>> OpenTable(std::string_view table, std::string_view index) override {
    if (!IsOpen()) return last_open_.ok() ? NotOpen() : last_open_;
    auto name = file_->FindTable(table);
    if (!name) return NoTable(table);
    auto def = EnsureLoaded(*name);
    if (!def.ok()) return def.status();
    auto column = KeyColumn(*def.value(), index);
    if (!column.ok()) return column.status();
    VANTREL_RETURN_IF_ERROR(store_->CreateIndex(*name, column.value()));
    return jet::MakeKeyedTable(store_, *name, column.value(), options_.general_date_pattern);
  }

  Result<std::vector<std::string>> FieldNames(std::string_view table) override {
    if (!IsOpen()) return last_open_.ok() ? NotOpen() : last_open_;
    auto name = file_->FindTable(table);
    if (!name) return NoTable(table);
    auto def = file_->ReadDef(*name);
    if (!def.ok()) return def.status();
    std::vector<std::string> names;
    for (const auto& c : def.value().columns) names.push_back(c.name);
    return names;
  }

  void Close() override {
    loaded_.clear();
    store_.reset();
    file_.reset();
  }

 private:
  Status DoOpen() {
    auto bytes = ReadWholeFile(options_.path);
    if (!bytes.ok()) return bytes.status();
    auto header = jet::ParseJetHeader(bytes.value(), options_.path);
    if (!header.ok()) return header.status();
    // First with the password setting, then without: the engine accepts the setting when it
    // matches the file's password, and no password only when the file has none.
    const std::string& stored = header.value().password;
    if (!stored.empty() && stored != options_.password) {
      return Status(ErrorCode::kPermission,
                    options_.path + (options_.password.empty()
                                         ? ": the database has a password and none is set"
                                         : ": wrong database password"));
    }
    auto held = std::make_shared<const std::string>(std::move(bytes.value()));
    const std::string_view view(*held);
    auto file = JetFile::Open(options_.path, view, std::move(held), header.value());
    if (!file.ok()) return file.status();
    auto store = SqliteStore::Create(options_.path);
    if (!store.ok()) return store.status();
    file_ = std::move(file.value());
    store_ = std::move(store.value());
    return Status::Ok();
  }

  Status NotOpen() const { return Status(ErrorCode::kInvalidInput, options_.path + ": the database is not open"); }
  Status NoTable(std::string_view table) const {
    return Status(ErrorCode::kNotFound, options_.path + ": no table " + std::string(table) + " in the database");
  }

  Result<const TableDef*> EnsureLoaded(const std::string& name) {
    auto it = loaded_.find(name);
    if (it != loaded_.end()) return &it->second;
    auto def = file_->ReadDef(name);
    if (!def.ok()) return def.status();
    auto loader = store_->CreateTable(def.value());
    if (!loader.ok()) return loader.status();
    Status status = file_->ReadRows(name, [&](const std::vector<DbValue>& row) { return loader.value()->Add(row); });
    if (status.ok()) status = loader.value()->Finish();
    if (!status.ok()) {
      loader.value().reset();
      store_->DropTable(name);
      return status;
    }
    auto [pos, inserted] = loaded_.emplace(name, std::move(def.value()));
    (void)inserted;
    return &pos->second;
  }

  // The field a keyed lookup on |index| searches: the file's own index when the table has
  // any; otherwise a field of that name, or for "PrimaryKey" the field <Table>ID or else the
  // first field.
  Result<std::string> KeyColumn(const TableDef& def, std::string_view index) const {
    auto missing = [&] {
      return Status(ErrorCode::kNotFound, options_.path + ": no index " + std::string(index) +
                                              " on table " + def.name);
    };
    if (!def.indexes.empty()) {
      for (const auto& idx : def.indexes)
        if (EqualNoCase(idx.name, index)) return def.columns[static_cast<std::size_t>(idx.columns.front())].name;
      return missing();
    }
    for (const auto& c : def.columns)
      if (EqualNoCase(c.name, index)) return c.name;
    if (EqualNoCase(index, "PrimaryKey")) {
      for (const auto& c : def.columns)
        if (EqualNoCase(c.name, def.name + "ID")) return c.name;
      return def.columns.front().name;
    }
    return missing();
  }

  DispatchDbOptions options_;
  Status last_open_;
  std::unique_ptr<JetFile> file_;
  std::shared_ptr<SqliteStore> store_;
  std::map<std::string, TableDef> loaded_;
};

}  // namespace

std::unique_ptr<DispatchDb> MakeJetDispatchDb(DispatchDbOptions options) {
  return std::make_unique<JetDispatchDb>(std::move(options));
}

}  // namespace vantrel
