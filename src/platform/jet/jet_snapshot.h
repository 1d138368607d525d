#pragma once
// Snapshot and KeyedTable over the store (sqlite_store.h). A snapshot reads its result row
// by row from the running statement instead of holding it all; the store's tables never
// change, so the rows are those of the moment the statement ran.

#include <memory>
#include <string>

#include "platform/jet/sqlite_store.h"
#include "seams/dispatch_db.h"

namespace vantrel::jet {

// |store| stays alive as long as the snapshot: a result can be read to its end after the
// database is closed.
std::unique_ptr<Snapshot> MakeSnapshot(std::shared_ptr<SqliteStore> store,
                                       std::unique_ptr<SqliteStore::Cursor> cursor,
                                       std::string general_date_pattern);

// Seeks run on |store| while it lives; after the database is closed they fail.
std::unique_ptr<KeyedTable> MakeKeyedTable(std::weak_ptr<SqliteStore> store, std::string table,
                                           const std::string& key_column,
                                           std::string general_date_pattern);

}  // namespace vantrel::jet
