#include "jet_writer/atomic_file.h"
#include "jet_writer/database_builder.h"
#include "jet_writer/jet_writer.h"

namespace jet_writer {

vantrel::Status WriteDatabase(const Database& db, const std::filesystem::path& path) {
  VANTREL_RETURN_IF_ERROR(Validate(db));
  vantrel::Result<PageStore> store = BuildDatabase(db);
  if (!store.ok()) return store.status();
  return WriteFileAtomically(path, store->bytes());
}

}  // namespace jet_writer
