#pragma once
// The real dispatch database: the Jet file read with the program's own reader into an
// in-memory SQLite database. See dispatch_db.h for the contract.
//
// An open that finds the file changed (or reads it for the first time) copies the whole
// file into memory once, checked to be the same file before and after, so the state it
// reaches is whole whatever the dispatch product writes meanwhile. That state is kept: a
// later open of the unchanged file (same identity, db_file.h) reaches it again without
// reading anything (a cycle's open only after reading the file through once to check its
// content), and each table is loaded the first time a statement names it. The
// password check is the engine's: the setting must match the password stored in the file's
// header, and an open without a password succeeds only when the file has none.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/jet/db_file.h"
#include "platform/jet/sqlite_store.h"
#include "seams/dispatch_db.h"

namespace vantrel {

// What the real database is opened with.
struct DispatchDbOptions {
  std::string path;                 // the Korvex.mdb file
  std::string password;             // tried first
  std::string general_date_pattern; // empty: kDefaultGeneralDatePattern
  // How long a new copy's file must then hold still before a cycle publishes from it. The
  // dispatch product writes a change as a burst of pages: a copy taken inside a burst that
  // paused holds pages from before and after the change, and every check of the file
  // against itself passes while the pause lasts. A file unchanged this long after its copy
  // was between two bursts. The loading of the tables counts towards it.
  std::chrono::milliseconds settle{250};
};

// |hooks| are for tests (db_file.h).
std::unique_ptr<DispatchDb> MakeJetDispatchDb(DispatchDbOptions options, jet::FileHooks hooks = {});

// What a database made by MakeJetDispatchDb has done so far, for benchmarks and tests.
struct JetDbStats {
  std::int64_t file_copies = 0;    // whole-file reads
  std::int64_t tables_loaded = 0;  // in all states read
  std::int64_t rows_loaded = 0;
  std::int64_t store_bytes = 0;  // of the current state
  // The statements run on the current state.
  std::vector<jet::SqliteStore::StatementStats> statements;
};
// All zero for a database of another kind.
JetDbStats JetStats(const DispatchDb& db);

}  // namespace vantrel
