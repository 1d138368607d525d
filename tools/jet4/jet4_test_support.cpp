/*
 * Reads database files back through libmdb so that tests can compare plain strings and numbers.
 * ReadWithLibmdb opens the file, loads the catalog, finds the table and copies its cells; the
 * first step that fails puts its message in the result's error field and ends the read. A second,
 * independent check goes through a Node script, which needs both node and the mdb-reader module to
 * be present.
 */
#include "jet4/jet4_test_support.h"

// clang-format off
#include <glib.h>
#include <mdbtools.h>
// clang-format on

#include <memory>

namespace jet4::testing {

namespace fs = std::filesystem;

namespace {

// Closes the handle on every return path, including the early ones that report an error.
struct MdbCloser {
  void operator()(MdbHandle* mdb) const { mdb_close(mdb); }
};
struct TableDefFree {
  void operator()(MdbTableDef* table) const { mdb_free_tabledef(table); }
};

// Bytes per column buffer. libmdb is told the same size, so the two must change together or it
// could write past a buffer.
constexpr std::size_t kBindSize = 400000;

}  // namespace

LibmdbTable ReadWithLibmdb(const fs::path& file, const std::string& table_name) {
  LibmdbTable out;
  std::unique_ptr<MdbHandle, MdbCloser> mdb(mdb_open(file.c_str(), MDB_NOFLAGS));
  if (!mdb) {
    out.error = "mdb_open failed";
    return out;
  }
  mdb_set_date_fmt(mdb.get(), "%Y-%m-%d %H:%M:%S");
  mdb_set_bind_size(mdb.get(), kBindSize);
  if (mdb_read_catalog(mdb.get(), MDB_TABLE) == nullptr) {
    out.error = "mdb_read_catalog failed";
    return out;
  }
  MdbCatalogEntry* entry = mdb_get_catalogentry_by_name(mdb.get(), table_name.c_str());
  if (entry == nullptr) {
    out.error = "no table " + table_name;
    return out;
  }
  // Declared after the handle, so it is destroyed first: the table definition is freed while its
  // database is still open.
  std::unique_ptr<MdbTableDef, TableDefFree> table(mdb_read_table(entry));
  if (!table) {
    out.error = "mdb_read_table failed";
    return out;
  }
  mdb_read_columns(table.get());
  mdb_rewind_table(table.get());
  // Taken from the table definition, not counted from the fetched rows, so a test can compare the
  // two.
  out.row_count = static_cast<long>(table->num_rows);
  const unsigned count = table->num_cols;
  // libmdb keeps pointers into the buffers and lengths and refills them at each fetch, so neither
  // may be resized before the last row is read.
  std::vector<std::vector<char>> buffers(count, std::vector<char>(kBindSize));
  std::vector<int> lengths(count);
  for (unsigned i = 0; i < count; ++i) {
    auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
    out.columns.push_back(col->name);
    out.column_types.push_back(col->col_type);
    out.column_sizes.push_back(col->col_size);
    // libmdb numbers columns from 1, while the column array starts at 0.
    mdb_bind_column(table.get(), static_cast<int>(i + 1), buffers[i].data(), &lengths[i]);
  }
  while (mdb_fetch_row(table.get())) {
    std::vector<std::string> row;
    // The length cuts off bytes that a longer value of an earlier row left in the buffer.
    for (unsigned i = 0; i < count; ++i) row.emplace_back(buffers[i].data(), lengths[i]);
    out.rows.push_back(std::move(row));
  }
  return out;
}

std::vector<std::string> LibmdbTableNames(const fs::path& file) {
  std::vector<std::string> names;
  std::unique_ptr<MdbHandle, MdbCloser> mdb(mdb_open(file.c_str(), MDB_NOFLAGS));
  // A file that cannot be opened gives an empty list, the same as one without user tables.
  if (!mdb) return names;
  if (mdb_read_catalog(mdb.get(), MDB_TABLE) == nullptr) return names;
  for (unsigned i = 0; i < mdb->num_catalog; ++i) {
    auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
    if (entry->object_type == MDB_TABLE && !mdb_is_system_table(entry)) {
      names.push_back(entry->object_name);
    }
  }
  return names;
}

bool MdbReaderAvailable(std::string& why) {
  if (RunShell("node --version >/dev/null 2>&1").exit_code != 0) {
    why = "node is not installed: mdb-reader checks skipped";
    return false;
  }
  if (!fs::exists(fs::path(VANTREL_SOURCE_DIR) / "node_modules" / "mdb-reader")) {
    why = "node_modules/mdb-reader is missing (run npm ci): mdb-reader checks skipped";
    return false;
  }
  return true;
}

CommandResult RunMdbDump(const fs::path& file, const std::vector<std::string>& tables,
                         const std::string& password) {
  const fs::path script =
      fs::path(VANTREL_SOURCE_DIR) / "tools" / "jet4" / "testdata" / "mdb_dump.mjs";
  // The password is passed even when empty, which keeps the table names starting at the third
  // argument.
  std::string command = "node " + ShellQuote(script.string()) + " " + ShellQuote(file.string()) +
                        " " + ShellQuote(password);
  for (const std::string& table : tables) command += " " + ShellQuote(table);
  return RunShell(command);
}

}  // namespace jet4::testing
