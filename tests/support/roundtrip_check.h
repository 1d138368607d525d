#pragma once
// Reads a written table back through libmdb's tools (mdb-json, mdb-export, mdb-count),
// mdb-reader and the publisher's own reader, and compares every cell with the input table.

#include <filesystem>
#include <string>

#include "jet_writer/jet_writer.h"

namespace vantrel::test_support {

struct Readers {
  bool libmdb = true;      // the mdb-json, mdb-export and mdb-count commands
  bool mdb_reader = true;  // skipped with a message when node or mdb-reader is missing
  bool own = true;         // the publisher's own reader, typed values
};

void ExpectTableReadsBack(const std::filesystem::path& file, const jet_writer::Table& table,
                          Readers readers = {});

// The same for every table of |db|, which |file| holds; also checks the list of tables.
void ExpectDatabaseReadsBack(const std::filesystem::path& file, const jet_writer::Database& db,
                             Readers readers = {});

}  // namespace vantrel::test_support
