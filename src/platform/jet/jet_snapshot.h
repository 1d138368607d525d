#pragma once
// Snapshot and KeyedTable over results read in full (row_set.h).

#include <memory>
#include <string>

#include "common/dispatch_db.h"
#include "platform/jet/row_set.h"
#include "platform/jet/sqlite_store.h"

namespace vantrel::jet {

std::unique_ptr<Snapshot> MakeSnapshot(RowSet rows, std::string general_date_pattern);

// Seeks run on |store| while it lives; after the database is closed they fail.
std::unique_ptr<KeyedTable> MakeKeyedTable(std::weak_ptr<SqliteStore> store, std::string table,
                                           std::string key_column,
                                           std::string general_date_pattern);

}  // namespace vantrel::jet
