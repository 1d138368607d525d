// Writes the seed files of the loader's fuzzing: small databases with every column type,
// nulls, long memos and a password.

#include <cstdio>
#include <string>

#include "dispatch_schema/dispatch_schema.h"
#include "jet_writer/jet_writer.h"

// Builds one database in memory and writes it twice, first with both tables and no password, then
// with a password and the small table alone. FOLDER must already exist, since nothing here creates
// it.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seed_mdb FOLDER\n");
    return 1;
  }
  using jet_writer::ColumnType;
  const std::string folder = argv[1];
  jet_writer::Database db;
  db.tables.push_back(dispatch_schema::EmptyTable("Status", {"StatusID", "StatusCode"}));
  db.tables.back().rows = {{std::int64_t{1}, std::string("AVL")}, {std::int64_t{2}, jet_writer::Null{}}};
  // Cells have no names in the rows below, so each row must list its values in this column order.
  jet_writer::Table all{"AllTypes",
                  {{"T", ColumnType::kText, 50},
                   {"M", ColumnType::kMemo, 0},
                   {"B", ColumnType::kByte, 0},
                   {"I", ColumnType::kInteger, 0},
                   {"L", ColumnType::kLong, 0},
                   {"S", ColumnType::kSingle, 0},
                   {"D", ColumnType::kDouble, 0},
                   {"C", ColumnType::kCurrency, 0},
                   {"Y", ColumnType::kBoolean, 0},
                   {"W", ColumnType::kDateTime, 0}},
                  {}};
  // The memo grows by 150 characters a row, from empty at 0 to 5850 at 39. The modulo keeps dates
  // valid: row 39 gives 12 March, 15:39.
  for (int i = 0; i < 40; ++i) {
    all.rows.push_back({std::string("row ") + std::to_string(i), std::string(i * 150, 'x'), std::int64_t{i},
                        std::int64_t{-i}, std::int64_t{i * 1000}, i * 0.5, i * 0.25, i * 1.5, i % 2 == 0,
                        vantrel::DateTime{2026, 3, 1 + i % 28, i % 24, i % 60, 0}});
  }
  // The Yes/No column gets false because Jet cannot store a null in it.
  all.rows.push_back({jet_writer::Null{}, jet_writer::Null{}, jet_writer::Null{}, jet_writer::Null{}, jet_writer::Null{}, jet_writer::Null{},
                      jet_writer::Null{}, jet_writer::Null{}, false, jet_writer::Null{}});
  db.tables.push_back(all);
  auto status = jet_writer::WriteDatabase(db, folder + "/types.mdb");
  db.password = "secret";
  // Drops AllTypes, which was pushed last, leaving Status.
  db.tables.pop_back();
  // Skipped after a failed first write, so that error is the one reported.
  if (status.ok()) status = jet_writer::WriteDatabase(db, folder + "/password.mdb");
  if (!status.ok()) {
    std::fprintf(stderr, "fuzz_seed_mdb: %s\n", status.message().c_str());
    return 1;
  }
  return 0;
}
