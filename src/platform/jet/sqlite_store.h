#pragma once
// The in-memory SQLite database of one open: the tables loaded so far and the statements
// run on them. SQLite types stay inside sqlite_store.cpp.
//
// Column types: Text and Memo are TEXT COLLATE NOCASE (text compares ignoring case, as in
// Jet); integers INTEGER; Single, Double, Currency REAL; Yes/No -1 / 0 declared BOOLEAN;
// Date/Time the date key (date_key.h) declared DATETIME. Results map the declared type of
// each result column back to its DbValue kind, so a date read through an alias is still a
// date.

#include <memory>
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
  // Drops a table whose load failed, so a later statement tries again.
  void DropTable(const std::string& table);

  // An index on |column| of |table| for keyed lookups (kept when it exists).
  Status CreateIndex(const std::string& table, const std::string& column);

  // Runs |sql| (SQLite text) with |params| bound to its parameters in order and reads the
  // whole result. A missing table or column fails with kNotFound naming it and the file.
  Result<RowSet> Query(std::string_view sql, const std::vector<DbValue>& params);

 private:
  struct Impl;
  explicit SqliteStore(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// "name" quoted for SQLite.
std::string QuoteName(std::string_view name);

}  // namespace vantrel::jet
