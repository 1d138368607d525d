#pragma once
// One Jet database file (Jet 3, Jet 4 and the ACE formats) read by the program itself: the
// catalog, table definitions and rows as typed values. Every offset and length found in the
// file is checked against its page and the file before it is used, and every allocation is
// bounded by the file's size, so a damaged file gives an error naming the table and the
// page, never a crash or a hang.
//
// The file's bytes are not copied: they stay where the caller keeps them, alive through the
// owner passed to Open, and what the reader returns does not change while the file on disk
// is rewritten.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/db_value.h"
#include "common/status.h"
#include "platform/jet/jet_header.h"
#include "platform/jet/table_def.h"

namespace vantrel::jet {

// Receives one row: one value per column of the table definition, in its order. The vector
// is reused for the next row. A non-ok status stops the read and is returned by ReadRows.
using RowSink = std::function<Status(const std::vector<DbValue>& row)>;

// Several threads may read tables of one JetFile at once.
class JetFile {
 public:
  // Opens the whole file |bytes| (already checked by ParseJetHeader), kept alive by |owner|,
  // and reads its catalog. |file_name| names the file in messages. Fails with kInvalidInput
  // for a file over 2 GB or a damaged catalog.
  static Result<std::unique_ptr<JetFile>> Open(std::string file_name, std::string_view bytes,
                                               std::shared_ptr<const void> owner,
                                               const JetHeader& header);
  ~JetFile();
  JetFile(const JetFile&) = delete;
  JetFile& operator=(const JetFile&) = delete;

  // The catalog's name of |name| compared ignoring case, or nothing when there is no such
  // table.
  std::optional<std::string> FindTable(std::string_view name) const;
  // Every table the catalog lists (system tables too), catalog order.
  const std::vector<std::string>& TableNames() const;

  // Columns (column-number order, exact case) and indexes of a table named as FindTable
  // gives it.
  Result<TableDef> ReadDef(const std::string& table);

  // Every row of the table in storage order: the data pages its usage map lists, ascending,
  // and the rows of each page in order, deleted rows left out. The read succeeds only when
  // it is whole: every listed page is a data page of this table, every row and value reads,
  // and the number of rows equals the count in the table's definition. Anything else stops
  // the read with kInvalidInput naming the file, the table and the page.
  Status ReadRows(const std::string& table, const RowSink& sink);

 private:
  struct Impl;
  explicit JetFile(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace vantrel::jet
