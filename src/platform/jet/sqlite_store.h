#pragma once
// The in-memory SQLite database of one state of the file: the tables loaded so far and the
// statements run on them. SQLite types stay inside sqlite_store.cpp.
//
// Column types: Text and Memo are TEXT COLLATE NOCASE (text compares ignoring case, as in
// Jet); integers INTEGER; Single, Double, Currency REAL; Yes/No -1 / 0 declared BOOLEAN;
// Date/Time the date key (date_key.h) declared DATETIME. Results map the declared type of
// each result column back to its DbValue kind, so a date read through an alias is still a
// date.
//
// Statements are prepared once per text and kept: a statement that runs once per row of a
// page is bound and stepped, never prepared again. Tables are only added, never changed, so
// a result read row by row stays what it was when it started.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/db_value.h"
#include "common/status.h"
#include "platform/jet/row_set.h"
#include "platform/jet/table_def.h"

namespace vantrel::jet {

class SqliteStore {
 public:
  // |file_name| names the database file in messages.
  static Result<std::unique_ptr<SqliteStore>> Create(std::string file_name);
  // A store on a connection of its own, for loading tables on another thread while this
  // store's connection is busy; Join then makes its tables part of a store.
  static Result<std::unique_ptr<SqliteStore>> CreateAnnex(std::string file_name);
  // The tables of |annex| (made by CreateAnnex, none of its statements running, not used
  // again) become tables of this store that statements name as any other. They are read
  // where the annex holds them, not copied, and take no new indexes: a look-up on a field
  // that was not indexed when it was loaded reads the whole table. A store joins at most
  // kMostAnnexes; a failure leaves this store as it was.
  Status Join(std::unique_ptr<SqliteStore> annex);
  static constexpr std::size_t kMostAnnexes = 4;
  // A store that reads the tables of |of| on a connection of its own, for statements run
  // on another thread while |of|'s connection runs others: the annexes' tables where they
  // are, a copy of the rest (refused when that is over kMostCopiedForReader). A reader
  // takes no tables and no indexes of its own, and keeps |of| alive.
  static Result<std::shared_ptr<SqliteStore>> Reader(std::shared_ptr<SqliteStore> of);
  static constexpr std::int64_t kMostCopiedForReader = std::int64_t{8} << 20;
  ~SqliteStore();
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  // Adds rows to a table created by CreateTable, in one transaction.
  class Loader {
   public:
    virtual ~Loader() = default;
    virtual Status Add(const std::vector<DbValue>& row) = 0;
    // Commits; without it the rows are dropped with the table.
    virtual Status Finish() = 0;
  };
  Result<std::unique_ptr<Loader>> CreateTable(const TableDef& def);
  // Drops a table whose load failed.
  void DropTable(const std::string& table);

  // An index on |columns| of |table|, in that order, each ascending unless |descending|
  // says otherwise (kept when it exists).
  struct IndexKey {
    std::string column;
    bool descending = false;
  };
  Status CreateIndex(const std::string& table, const std::vector<IndexKey>& columns);

  // The names of a result's columns and how to read each.
  struct ResultShape {
    std::vector<std::string> names;
    std::vector<int> kinds;  // internal to the store
    // A hash of each name with case folded, compared before the names are (internal to the store).
    std::vector<std::uint32_t> keys;
    // The names asked for before, by where the caller's text was and what it said: a page
    // asks for the same fields, from the same texts, on every row (internal to the store).
    struct Asked {
      const char* data;
      std::string text;
      int column;
    };
    mutable std::vector<Asked> asked;
    // Position of the column named |name| (case ignored; the first of equal names).
    std::optional<int> Column(std::string_view name) const;
  };

  // One running statement, read row by row. Its prepared statement goes back to the store
  // when the cursor is destroyed; the store must outlive the cursor.
  class Cursor {
   public:
    virtual ~Cursor() = default;
    virtual const ResultShape& Shape() const = 0;
    // True past the last row.
    virtual bool AtEnd() const = 0;
    // Moves to the next row. A statement that fails part-way ends the result and says why.
    virtual Status Next() = 0;
    // Column |column| of the current row (null past the end).
    virtual DbValue Value(int column) const = 0;
  };

  // A statement text, prepared once; it lives as long as the store. A missing table or
  // column fails with kNotFound naming it and the file.
  struct Prepared;
  Result<Prepared*> Prepare(const std::string& sql);

  // Runs |statement| with |params| bound to its parameters in order, positioned on the
  // first row.
  Result<std::unique_ptr<Cursor>> Run(Prepared* statement, const std::vector<DbValue>& params);
  Result<std::unique_ptr<Cursor>> Run(const std::string& sql, const std::vector<DbValue>& params);

  // Runs |sql| and reads the whole result.
  Result<RowSet> Query(const std::string& sql, const std::vector<DbValue>& params);

  // What running the statements has cost so far, per statement text.
  struct StatementStats {
    std::string sql;
    std::int64_t prepared = 0;         // times it was prepared
    std::int64_t runs = 0;             // times it was run
    std::int64_t full_scan_steps = 0;  // rows stepped through in full table scans
    std::int64_t sorts = 0;            // sorts it needed
    std::int64_t auto_indexes = 0;     // rows put in automatic (per-run) indexes
  };
  std::vector<StatementStats> Stats() const;
  // Memory the store's pages take.
  std::int64_t Bytes() const;

  struct Impl;  // opaque

 private:
  explicit SqliteStore(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// "name" quoted for SQLite.
std::string QuoteName(std::string_view name);

}  // namespace vantrel::jet
