/*
 * Validates the database, builds all its pages in memory and only then passes the bytes to
 * WriteWholeFile, so a database that fails either step leaves the target path alone.
 */
#include "jet_writer/database_builder.h"
#include "jet_writer/jet_writer.h"
#include "platform/files/atomic_writer.h"

namespace jet_writer {

vantrel::Status WriteDatabase(const Database& db, const std::filesystem::path& path) {
  VANTREL_RETURN_IF_ERROR(Validate(db));
  vantrel::Result<PageStore> store = BuildDatabase(db);
  if (!store.ok()) return store.status();
  const auto bytes = store->bytes();
  return vantrel::files::WriteWholeFile(
      path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace jet_writer
