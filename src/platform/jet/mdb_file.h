#pragma once
// One Jet database file read with libmdb from the bytes of one state of the file: the
// catalog, table definitions and rows as typed values. Everything is read from those bytes,
// so what it returns does not change while the file on disk is rewritten.
// libmdb types stay inside mdb_file.cpp.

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

// Receives one row: one value per column of the table definition, in its order. A non-ok
// status stops the read and is returned by ReadRows.
using RowSink = std::function<Status(const std::vector<DbValue>& row)>;

class MdbFile {
 public:
  // Opens the whole file |bytes| (already checked by ParseJetHeader), which |owner| keeps
  // alive; the MdbFile holds |owner| as long as it lives. |file_name| names the file in
  // messages.
  static Result<std::unique_ptr<MdbFile>> Open(std::string file_name, std::string_view bytes,
                                                std::shared_ptr<const void> owner,
                                                const JetHeader& header);
  ~MdbFile();
  MdbFile(const MdbFile&) = delete;
  MdbFile& operator=(const MdbFile&) = delete;

  // The catalog's name of |name| compared ignoring case, or nothing when there is no such
  // table.
  std::optional<std::string> FindTable(std::string_view name) const;
  const std::vector<std::string>& TableNames() const;

  // Columns (definition order, exact case) and indexes of a table named as FindTable gives it.
  Result<TableDef> ReadDef(const std::string& table);

  // Every row of the table in storage order. A damaged row, page or long value stops the read
  // with kInvalidInput naming the file and table.
  Status ReadRows(const std::string& table, const RowSink& sink);

 private:
  struct Impl;
  explicit MdbFile(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace vantrel::jet
