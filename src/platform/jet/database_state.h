#pragma once
// One state of the database file, loaded for statements: the copy of the file's bytes, its
// catalog, and the in-memory store with the tables loaded so far. A state never changes:
// tables are loaded into it the first time a statement names them (or all at once for an
// update cycle), and a table that did not read whole stays an error of this state, so an
// unchanged file is never read twice.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/jet/data_pages.h"
#include "platform/jet/db_file.h"
#include "platform/jet/jet_file.h"
#include "platform/jet/jet_header.h"
#include "platform/jet/jet_literals.h"
#include "platform/jet/sqlite_store.h"
#include "platform/jet/table_def.h"
#include "seams/dispatch_db.h"

namespace vantrel::jet {

class DatabaseState {
 public:
  // Opens the catalog of |image| (already checked by ParseJetHeader as |header|). |id| tells
  // this state from the others of the same database.
  static Result<std::unique_ptr<DatabaseState>> Load(std::string file_name, FileImage image,
                                                     const JetHeader& header, std::uint64_t id,
                                                     std::string general_date_pattern, FileHooks hooks = {});

  std::uint64_t Id() const { return id_; }
  const FileIdentity& Identity() const { return identity_; }
  std::uint64_t Content() const { return image_.content; }  // the content value it was read with
  const JetHeader& Header() const { return header_; }

  // Runs a Jet statement (see DispatchDb::Query), loading the tables it names first.
  Result<std::unique_ptr<Snapshot>> Query(std::string_view jet_sql, const std::vector<DbValue>& params);

  // The catalog name of |table| and the field a keyed lookup on |index| searches, indexed.
  struct Keyed {
    std::string table;
    std::string column;
  };
  Result<Keyed> KeyedLookup(std::string_view table, std::string_view index);

  Result<std::vector<std::string>> FieldNames(std::string_view table);

  // Loads every table of |tables| that the file has. Fails with the first that did not read
  // whole, naming it and why.
  Status LoadTables(const std::vector<std::string>& tables);

  // True when a table failed after its pages of the copy were given back, so that it cannot
  // be loaded again from this state: the file must be read anew.
  bool LostRows() const { return lost_rows_; }

  const std::shared_ptr<SqliteStore>& Store() const { return store_; }

  // The same state on a store connection of its own (SqliteStore::Reader), for statements
  // run on another thread while this state runs others: the tables loaded so far and
  // nothing more (a statement naming another table fails, naming it). Fails when the store
  // cannot have readers. Made while this state runs nothing; it keeps what it reads alive.
  Result<std::unique_ptr<DatabaseState>> Reader() const;
  std::int64_t TablesLoaded() const { return tables_loaded_; }
  std::int64_t RowsLoaded() const { return rows_loaded_; }

 private:
  DatabaseState() = default;
  Status NoTable(std::string_view table) const;
  Result<const TableDef*> EnsureLoaded(const std::string& name);

  struct Loaded {
    TableDef def;
    std::int64_t rows = 0;
  };
  // Reads the rows of |name| into |store| and makes its indexes, calling |rows_in| (if any)
  // in between. A table that fails is dropped from |store|. Touches no member but the file.
  Result<Loaded> LoadTable(SqliteStore& store, const std::string& name, const std::function<void()>& rows_in);
  const TableDef* Record(const std::string& name, Loaded loaded);
  // Loads |names| (two or more, none loaded yet) side by side where it can: the largest
  // here, the others on threads of their own into annexes of the store. What does not load
  // that way is left unloaded, to load one after the other.
  void LoadSideBySide(const std::vector<std::string>& names);
  // The TDEF page of each table and the data pages of each; false when unknown.
  bool PageOwners();
  Result<std::string> KeyColumn(const TableDef& def, std::string_view index) const;
  // Gives back the memory of the copy's pages that hold the rows of |table|, which is loaded
  // and never read from the file again.
  void ReleaseRows(const std::string& table);

  // What a statement shape becomes: its SQLite text, the tables it reads and, once they
  // are loaded, its prepared statement.
  struct Shape {
    std::string sql;
    std::vector<std::string> tables;
    SqliteStore::Prepared* statement = nullptr;
    std::optional<LiteralTemplate> literals;  // the text of the statement that made it
  };

  std::string file_name_;
  std::string pattern_;
  FileHooks hooks_;
  std::uint64_t id_ = 0;
  FileIdentity identity_;
  FileImage image_;  // the copy of the file (its identity is in |identity_|)
  JetHeader header_;
  std::optional<DataPages> data_pages_;
  std::optional<std::map<std::string, std::uint32_t>> definitions_;  // TDEF page of each table
  std::shared_ptr<JetFile> file_;
  std::shared_ptr<SqliteStore> store_;
  std::map<std::string, TableDef> loaded_;
  std::map<std::string, Status> failed_;
  std::unordered_map<std::string, Shape> shapes_;
  ParameterizedSql scratch_;  // the statement being run; its buffers serve every statement
  std::vector<LiteralSpan> spans_;  // where |scratch_|'s values stood
  // Shapes with a template, the last matched first (a few: each statement of a page's
  // per-row loop finds its own near the front).
  std::vector<Shape*> templated_;
  std::int64_t tables_loaded_ = 0;
  std::int64_t rows_loaded_ = 0;
  bool side_by_side_ = false;  // LoadSideBySide ran (once: a store takes few annexes)
  bool lost_rows_ = false;
  bool reader_ = false;  // made by Reader(): loads nothing
};

}  // namespace vantrel::jet
