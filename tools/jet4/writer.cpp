/*
 * Validates the database, builds its pages in memory and only then starts the file write; the
 * first failure is returned.
 */
#include "jet4/atomic_file.h"
#include "jet4/database_builder.h"
#include "jet4/jet4_writer.h"

namespace jet4 {

vantrel::Status WriteDatabase(const Database& db, const std::filesystem::path& path) {
  VANTREL_RETURN_IF_ERROR(Validate(db));
  vantrel::Result<PageStore> store = BuildDatabase(db);
  if (!store.ok()) return store.status();
  return WriteFileAtomically(path, store->bytes());
}

}  // namespace jet4
