// States of the database file: one read per state of the file, kept across opens, read
// again when the file changes, copied whole even while it is being written; and the one
// state an update cycle holds.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "common/dispatch_tables.h"
#include "dispatch_schema/dispatch_schema.h"
#include "platform/jet/data_pages.h"
#include "platform/jet/jet_dispatch_db.h"
#include "support/small_dispatch_db.h"
#include "support/test_support.h"

namespace vantrel::jet {
namespace {

namespace fs = std::filesystem;
using test_support::RewriteInPlace;
using test_support::SmallDispatchDb;
using test_support::TempDir;
using test_support::WriteFixture;

// The stamps have one length, so the files have one size.
jet_writer::Database StampDb(const std::string& stamp) {
  jet_writer::Database db;
  db.tables.push_back(dispatch_schema::EmptyTable("Version", {"VersionID", "VersionStamp"}));
  db.tables.back().rows = {{std::int64_t{2}, stamp}};
  db.tables.push_back(dispatch_schema::EmptyTable("Param", {"ParamCode"}));
  db.tables.back().rows = {{std::string("CenterID")}};
  return db;
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The bytes of the database |db| would be, written elsewhere.
std::string BytesOf(const TempDir& dir, const jet_writer::Database& db) {
  return ReadBytes(WriteFixture(dir, db, "scratch.mdb"));
}

FileHooks AfterCopy(std::function<void(int)> hook) {
  FileHooks hooks;
  hooks.after_copy = std::move(hook);
  return hooks;
}

// Every row of |sql| as text, or the error in angle brackets.
std::string AllRows(DispatchDb& db, const std::string& sql) {
  std::string text;
  auto rows = db.Query(sql);
  if (!rows.ok()) return "<" + rows.status().message() + ">";
  for (auto& s = *rows.value(); !s.EndOfFile(); s.MoveNext()) {
    for (int i = 0; i < s.FieldCount(); ++i) text += DbValueText(s.ValueAt(i).value(), "<null>") + "|";
    text += "\n";
  }
  return text;
}

// Every table of a cycle read whole, and a join of three of them.
std::vector<std::string> EveryTableAndAJoin() {
  std::vector<std::string> statements;
  for (const auto& table : DispatchTables()) statements.push_back("SELECT * FROM " + table);
  statements.push_back(
      "SELECT IncidentNum, IncidentType.Describe, ResourceCode FROM Incident, IncidentType, Resource "
      "WHERE Incident.IncidentTypeID = IncidentType.IncidentTypeID AND Resource.IncidentID = Incident.IncidentID "
      "ORDER BY IncidentNum, ResourceCode");
  return statements;
}

std::string Stamp(DispatchDb& db) {
  auto r = db.Query("SELECT VersionStamp FROM Version WHERE VersionID = 2");
  if (!r.ok()) return "<" + r.status().message() + ">";
  return r.value()->EndOfFile() ? "<none>" : r.value()->Text("VersionStamp").value();
}

TEST(JetFileState, AnUnchangedFileIsReadOnceForEveryOpen) {
  TempDir dir;
  const auto path = WriteFixture(dir, SmallDispatchDb());
  auto db = MakeJetDispatchDb(DispatchDbOptions{path.string(), "", ""});
  ASSERT_TRUE(db->Open().ok());
  EXPECT_EQ("2026-03-07 10:00", Stamp(*db));
  const std::uint64_t state = db->StateId();
  const JetDbStats first = JetStats(*db);
  for (int i = 0; i < 3; ++i) {
    db->Close();
    ASSERT_TRUE(db->Open().ok());
    EXPECT_EQ("2026-03-07 10:00", Stamp(*db));
  }
  const JetDbStats later = JetStats(*db);
  EXPECT_EQ(1, later.file_copies);
  EXPECT_EQ(first.rows_loaded, later.rows_loaded) << "the table was loaded again";
  EXPECT_EQ(state, db->StateId());
}

TEST(JetFileState, AChangedFileIsReadAgain) {
  struct Case {
    const char* name;
    void (*change)(const TempDir&, const fs::path&);
  };
  const Case cases[] = {
      {"replaced by a new file", [](const TempDir& dir, const fs::path&) { WriteFixture(dir, StampDb("after_")); }},
      {"rewritten in place",
       [](const TempDir& dir, const fs::path& path) { RewriteInPlace(path, BytesOf(dir, StampDb("after_")), false); }},
      {"rewritten in place, same size and modification time",
       [](const TempDir& dir, const fs::path& path) { RewriteInPlace(path, BytesOf(dir, StampDb("after_")), true); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto path = WriteFixture(dir, StampDb("before"));
    ASSERT_EQ(fs::file_size(path), BytesOf(dir, StampDb("after_")).size());
    auto db = MakeJetDispatchDb(DispatchDbOptions{path.string(), "", ""});
    ASSERT_TRUE(db->Open().ok());
    EXPECT_EQ("before", Stamp(*db));
    const std::uint64_t state = db->StateId();
    db->Close();
    c.change(dir, path);
    ASSERT_TRUE(db->Open().ok());
    EXPECT_EQ("after_", Stamp(*db));
    EXPECT_NE(state, db->StateId());
    EXPECT_EQ(2, JetStats(*db).file_copies);
  }
}

TEST(JetFileState, AFileRewrittenWhileItIsCopiedIsCopiedAgain) {
  TempDir dir;
  const auto path = WriteFixture(dir, StampDb("before"));
  const std::string after = BytesOf(dir, StampDb("after_"));
  std::string half_written = ReadBytes(path);
  half_written.replace(0, after.size() / 2, after.substr(0, after.size() / 2));
  // The writer is half-way through the first copy and done by the second.
  auto db = MakeJetDispatchDb(DispatchDbOptions{path.string(), "", ""}, AfterCopy([&](int attempt) {
                                if (attempt == 1) RewriteInPlace(path, half_written, true);
                                if (attempt == 2) RewriteInPlace(path, after, true);
                              }));
  // The second copy was taken while the last write was made: the third one is whole.
  ASSERT_TRUE(db->Open().ok()) << db->LastOpenStatus().message();
  EXPECT_EQ("after_", Stamp(*db));
  EXPECT_EQ(1, JetStats(*db).file_copies);
}

// A file system whose times do not follow the writes: Windows promises them only once the
// writer closes its handle, and the dispatch product keeps the database open.
FileHooks TimesStandStill(std::function<void(int)> after_copy = nullptr) {
  FileHooks hooks;
  hooks.after_copy = std::move(after_copy);
  hooks.identity = [](FileIdentity& id) { id.modified_ns = id.changed_ns = 0; };
  return hooks;
}

TEST(JetFileState, AWriteTheTimesDoNotShowIsSeenByTheSecondRead) {
  TempDir dir;
  const auto path = WriteFixture(dir, StampDb("before"));
  const std::string after = BytesOf(dir, StampDb("after_"));
  ASSERT_EQ(ReadBytes(path).substr(0, 4096), after.substr(0, 4096)) << "the first page tells the files apart";
  int attempts = 0;
  auto db = MakeJetDispatchDb(DispatchDbOptions{path.string(), "", ""}, TimesStandStill([&](int attempt) {
                                attempts = attempt;
                                if (attempt == 1) RewriteInPlace(path, after, true);
                              }));
  ASSERT_TRUE(db->Open().ok()) << db->LastOpenStatus().message();
  EXPECT_EQ(2, attempts);
  EXPECT_EQ("after_", Stamp(*db));
  EXPECT_EQ(1, JetStats(*db).file_copies);
}

TEST(JetCycle, ACycleReadsAFileWhoseTimesDidNotChangeWithIt) {
  TempDir dir;
  const auto path = WriteFixture(dir, StampDb("before"));
  auto db = MakeJetDispatchDb(DispatchDbOptions{path.string(), "", ""}, TimesStandStill());
  for (int cycle = 0; cycle < 2; ++cycle) {
    ASSERT_TRUE(db->BeginCycle(DispatchTables()).ok());
    ASSERT_TRUE(db->Open().ok());
    EXPECT_EQ("before", Stamp(*db));
    db->Close();
    db->EndCycle();
  }
  EXPECT_EQ(1, JetStats(*db).file_copies) << "an unchanged file is checked, not copied";

  RewriteInPlace(path, BytesOf(dir, StampDb("after_")), true);
  ASSERT_TRUE(db->BeginCycle(DispatchTables()).ok());
  ASSERT_TRUE(db->Open().ok());
  EXPECT_EQ("after_", Stamp(*db));
  EXPECT_EQ(2, JetStats(*db).file_copies);
}

// A copy taken while the dispatch product paused inside a write holds pages from before
// and after it, and the file holds still for as long as the pause lasts: only a file that
// then changes again within the settling time tells. A cycle publishes from a later copy.
TEST(JetCycle, ACopyTheFileDidNotHoldStillAfterIsTakenAgain) {
  TempDir dir;
  const auto path = WriteFixture(dir, StampDb("before"));
  const std::string after = BytesOf(dir, StampDb("after_"));
  FileHooks hooks = TimesStandStill();
  std::vector<int> checks;
  hooks.before_settled = [&](int attempt) {
    checks.push_back(attempt);
    if (attempt == 1) RewriteInPlace(path, after, true);  // the rest of the write
  };
  auto db = MakeJetDispatchDb(DispatchDbOptions{path.string(), "", "", std::chrono::milliseconds(20)}, hooks);
  ASSERT_TRUE(db->BeginCycle(DispatchTables()).ok()) << db->LastOpenStatus().message();
  ASSERT_TRUE(db->Open().ok());
  EXPECT_EQ("after_", Stamp(*db));
  EXPECT_EQ((std::vector<int>{1, 2}), checks);
  EXPECT_EQ(2, JetStats(*db).file_copies);
  db->Close();
  db->EndCycle();

  // Settled once, a state is not checked so again.
  ASSERT_TRUE(db->BeginCycle(DispatchTables()).ok());
  EXPECT_EQ((std::vector<int>{1, 2}), checks);

  // A file that never holds still is not published from.
  db->EndCycle();
  const std::string bytes[2] = {BytesOf(dir, StampDb("after1")), BytesOf(dir, StampDb("after2"))};
  RewriteInPlace(path, bytes[0], true);
  hooks.before_settled = [&](int attempt) { RewriteInPlace(path, bytes[attempt % 2], true); };
  auto busy = MakeJetDispatchDb(DispatchDbOptions{path.string(), "", "", std::chrono::milliseconds(1)}, hooks);
  const Status begun = busy->BeginCycle(DispatchTables());
  EXPECT_EQ(ErrorCode::kIo, begun.code());
  EXPECT_NE(std::string::npos, begun.message().find("kept changing")) << begun.message();
}

TEST(JetFileState, AFileThatKeepsChangingIsNotOpened) {
  TempDir dir;
  const auto path = WriteFixture(dir, StampDb("before"));
  const std::string bytes[2] = {BytesOf(dir, StampDb("after1")), BytesOf(dir, StampDb("after2"))};
  auto db = MakeJetDispatchDb(DispatchDbOptions{path.string(), "", ""},
                              AfterCopy([&](int attempt) { RewriteInPlace(path, bytes[attempt % 2], false); }));
  const Status opened = db->Open();
  EXPECT_EQ(ErrorCode::kIo, opened.code());
  EXPECT_NE(std::string::npos, opened.message().find("kept changing")) << opened.message();
  EXPECT_NE(std::string::npos, opened.message().find(path.string())) << opened.message();
  EXPECT_FALSE(db->IsOpen());
}

TEST(JetFileState, AFileLargerThanAJetDatabaseIsRefusedUnread) {
  TempDir dir;
  const auto path = dir.path() / "Korvex.mdb";
  std::ofstream(path).put('\0');
  fs::resize_file(path, (std::uintmax_t{2} << 30) + 4096);  // sparse: nothing is written
  auto db = MakeJetDispatchDb(DispatchDbOptions{path.string(), "", ""});
  const Status opened = db->Open();
  EXPECT_EQ(ErrorCode::kInvalidInput, opened.code());
  EXPECT_NE(std::string::npos, opened.message().find("over the 2 GB a Jet database can hold")) << opened.message();
  EXPECT_EQ(0, JetStats(*db).file_copies);
}

TEST(JetCycle, EveryOpenOfACycleReachesItsStateWhateverHappensToTheFile) {
  TempDir dir;
  const auto path = WriteFixture(dir, StampDb("before"));
  auto db = MakeJetDispatchDb(DispatchDbOptions{path.string(), "", ""});
  ASSERT_TRUE(db->BeginCycle(DispatchTables()).ok());
  EXPECT_FALSE(db->IsOpen());
  const std::uint64_t state = db->StateId();
  WriteFixture(dir, StampDb("after_"));
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(db->Open().ok());
    EXPECT_EQ("before", Stamp(*db));
    EXPECT_EQ(state, db->StateId());
    db->Close();
  }
  fs::remove(path);
  ASSERT_TRUE(db->Open().ok()) << "a cycle's opens do not look at the file";
  db->Close();
  db->EndCycle();
  EXPECT_EQ(ErrorCode::kNotFound, db->Open().code());
  WriteFixture(dir, StampDb("after_"));
  ASSERT_TRUE(db->Open().ok());
  EXPECT_EQ("after_", Stamp(*db));
}

TEST(JetCycle, TheCyclesTablesAreLoadedWhenItBegins) {
  TempDir dir;
  const auto path = WriteFixture(dir, SmallDispatchDb());
  auto db = MakeJetDispatchDb(DispatchDbOptions{path.string(), "", ""});
  ASSERT_TRUE(db->BeginCycle({"Incident", "IncidentType", "NoSuchTable"}).ok()) << "a missing table is no error";
  const JetDbStats begun = JetStats(*db);
  EXPECT_EQ(2, begun.tables_loaded);
  ASSERT_TRUE(db->Open().ok());
  auto rows = db->Query("SELECT Count(*) AS Ct FROM Incident, IncidentType WHERE Incident.IncidentTypeID = "
                        "IncidentType.IncidentTypeID");
  ASSERT_TRUE(rows.ok()) << rows.status().message();
  EXPECT_EQ(begun.rows_loaded, JetStats(*db).rows_loaded);
}

// Page numbers of the data pages of |table| in |bytes|.
std::vector<std::uint32_t> DataPagesOf(const fs::path& path, const std::string& bytes, const std::string& table) {
  auto db = MakeJetDispatchDb(DispatchDbOptions{path.string(), "", ""});
  EXPECT_TRUE(db->Open().ok());
  auto id = db->Query("SELECT Id FROM MSysObjects WHERE Name = ?", {std::string(table)});
  EXPECT_TRUE(id.ok() && !id.value()->EndOfFile());
  const auto tdef = static_cast<std::uint32_t>(DbValueNumber(id.value()->ValueAt(0).value())) & 0xFFFFFF;
  return DataPages(bytes, 4096).Of(tdef);
}

// Tables load side by side (the largest, and the others on threads of their own); a cycle
// still stops at the first of its tables that does not read whole.
TEST(JetCycle, ACycleStopsAtATableThatDoesNotReadWholeAndSaysWhich) {
  struct Case {
    std::vector<std::string> damaged;
    std::string named;
  };
  const Case cases[] = {
      {{"FireInfo"}, "FireInfo"},
      {{"FireInfo", "IncidentIC"}, "IncidentIC"},  // the cycle's list has IncidentIC first
      {{"Incident"}, "Incident"},                  // the largest
      {{"Incident", "IncidentType"}, "IncidentType"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.named);
    TempDir dir;
    const auto path = WriteFixture(dir, SmallDispatchDb());
    std::string bytes = ReadBytes(path);
    for (const auto& table : c.damaged) {
      const auto pages = DataPagesOf(path, bytes, table);
      ASSERT_FALSE(pages.empty()) << table;
      bytes.replace(pages[0] * 4096 + 12, 2, "\xff\x7f");  // a row count beyond the page
    }
    RewriteInPlace(path, bytes, false);

    auto db = MakeJetDispatchDb(DispatchDbOptions{path.string(), "", ""});
    for (int i = 0; i < 2; ++i) {
      const Status begun = db->BeginCycle(DispatchTables());
      EXPECT_EQ(ErrorCode::kInvalidInput, begun.code());
      EXPECT_NE(std::string::npos, begun.message().find("table " + c.named + " ")) << begun.message();
      EXPECT_NE(std::string::npos, begun.message().find(path.string())) << begun.message();
      EXPECT_TRUE(db->LastOpenStatus().ok()) << "the file itself opened";
    }
    EXPECT_EQ(1, JetStats(*db).file_copies) << "the unchanged file was read again";
    // Not held: an open looks at the file, and reaches a repaired one.
    WriteFixture(dir, SmallDispatchDb());
    EXPECT_TRUE(db->BeginCycle(DispatchTables()).ok());
  }
}

// A table that fails once its pages of the copy are given back (its store out of memory,
// say) cannot be loaded again from that copy: the cycle publishes nothing, and the next one
// reads the file anew instead of failing until the file changes. Whichever thread loads it.
TEST(JetCycle, ATableLostAfterItsRowsWereInMakesTheNextCycleReadTheFileAgain) {
  for (const char* lost : {"Incident", "FireInfo", "Param"}) {  // largest, beside it, alone
    SCOPED_TRACE(lost);
    TempDir dir;
    const auto path = WriteFixture(dir, SmallDispatchDb());
    int failures = 1;
    FileHooks hooks;
    hooks.rows_in = [&failures, lost](const std::string& table) {
      if (table != lost || failures == 0) return Status::Ok();
      --failures;
      return Status(ErrorCode::kDatabase, "out of memory loading " + table);
    };
    auto db = MakeJetDispatchDb(DispatchDbOptions{path.string(), "", ""}, hooks);
    const std::vector<std::string> tables =
        std::string(lost) == "Param" ? std::vector<std::string>{"Param"} : DispatchTables();
    const Status begun = db->BeginCycle(tables);
    EXPECT_EQ("out of memory loading " + std::string(lost), begun.message());
    EXPECT_TRUE(db->BeginCycle(tables).ok());
    EXPECT_EQ(2, JetStats(*db).file_copies) << "the file was read again";
    ASSERT_TRUE(db->Open().ok());
    EXPECT_NE("<", Stamp(*db).substr(0, 1));
  }
}

// Every value of every table, loaded for a cycle (side by side), is the one a table loaded
// on its own gives; so is a statement over tables loaded on different threads.
TEST(JetCycle, TablesLoadedSideBySideReadAsTablesLoadedOneByOne) {
  TempDir dir;
  const auto path = WriteFixture(dir, SmallDispatchDb());
  auto cycle = MakeJetDispatchDb(DispatchDbOptions{path.string(), "", ""});
  ASSERT_TRUE(cycle->BeginCycle(DispatchTables()).ok());
  ASSERT_TRUE(cycle->Open().ok());
  auto alone = MakeJetDispatchDb(DispatchDbOptions{path.string(), "", ""});
  ASSERT_TRUE(alone->Open().ok());
  const std::vector<std::string> statements = EveryTableAndAJoin();
  for (const auto& sql : statements) {
    SCOPED_TRACE(sql);
    const std::string want = AllRows(*alone, sql);
    EXPECT_NE(std::string::npos, want.find('\n')) << "the fixture has rows for every statement";
    EXPECT_EQ(want, AllRows(*cycle, sql));
  }
  EXPECT_EQ(JetStats(*alone).rows_loaded, JetStats(*cycle).rows_loaded);
}

// The copy's pages of a loaded table are given back; nothing another table needs goes with
// them, long values (kept on pages of no one table) included.
TEST(JetCycle, TablesLoadedAfterOthersReadWhole) {
  const std::string long_text(6000, 'x');
  jet_writer::Database db;
  for (const char* name : {"First", "Second"}) {
    jet_writer::Table t{name, {{"ID", jet_writer::ColumnType::kLong, 0}, {"Note", jet_writer::ColumnType::kMemo, 0}}, {}};
    for (int i = 0; i < 400; ++i) t.rows.push_back({std::int64_t{i}, std::string(name) + long_text.substr(0, i * 13)});
    db.tables.push_back(std::move(t));
  }
  TempDir dir;
  const auto path = WriteFixture(dir, db);
  auto dispatch = MakeJetDispatchDb(DispatchDbOptions{path.string(), "", ""});
  ASSERT_TRUE(dispatch->BeginCycle({"First"}).ok());
  ASSERT_TRUE(dispatch->BeginCycle({"First", "Second"}).ok());
  ASSERT_TRUE(dispatch->Open().ok());
  for (const char* name : {"First", "Second"}) {
    SCOPED_TRACE(name);
    auto rows = dispatch->Query(std::string("SELECT ID, Note FROM ") + name + " ORDER BY ID");
    ASSERT_TRUE(rows.ok()) << rows.status().message();
    int n = 0;
    for (auto& s = *rows.value(); !s.EndOfFile(); s.MoveNext(), ++n)
      ASSERT_EQ(std::string(name) + long_text.substr(0, static_cast<std::size_t>(n) * 13), s.Text("Note").value());
    EXPECT_EQ(400, n);
  }
}

// A cycle's readers serve threads of their own: each reads what the cycle's own handle
// reads, all at once, tables loaded for the settings before the cycle included; they keep
// the cycle's state after it ends and the file changes; and only a held cycle has them.
TEST(JetCycle, ACyclesReadersReadItsStateOnThreadsOfTheirOwn) {
  TempDir dir;
  const auto path = WriteFixture(dir, SmallDispatchDb());
  auto cycle = MakeJetDispatchDb(DispatchDbOptions{path.string(), "", ""});
  EXPECT_EQ(nullptr, cycle->CycleReader());
  // A settings read first: its table goes into the store on its own.
  ASSERT_TRUE(cycle->Open().ok());
  ASSERT_TRUE(cycle->Query("SELECT ParamVal FROM Param WHERE ParamCode = 'VTSort'").ok());
  ASSERT_TRUE(cycle->BeginCycle(DispatchTables()).ok());
  ASSERT_TRUE(cycle->Open().ok());
  auto seek = [](DispatchDb& db) {
    auto table = db.OpenTable("Incident", "PrimaryKey");
    if (!table.ok()) return "<" + table.status().message() + ">";
    auto found = table.value()->Seek(DbValue{std::int64_t{1}});
    if (!found.ok() || !*found) return std::string("<no incident 1>");
    return table.value()->Text("IncidentNum").value();
  };
  const std::vector<std::string> statements = EveryTableAndAJoin();
  std::vector<std::string> want;
  for (const auto& sql : statements) want.push_back(AllRows(*cycle, sql));
  want.push_back(seek(*cycle));
  ASSERT_NE(std::string::npos, want.back().find_first_not_of('<'));

  constexpr std::size_t kReaders = 3;
  std::vector<std::unique_ptr<DispatchDb>> readers;
  for (std::size_t i = 0; i < kReaders; ++i) {
    readers.push_back(cycle->CycleReader());
    ASSERT_NE(nullptr, readers.back());
    ASSERT_TRUE(readers.back()->Open().ok());
    EXPECT_EQ(cycle->StateId(), readers.back()->StateId());
  }
  std::vector<std::vector<std::string>> seen(kReaders);
  {
    std::vector<std::jthread> threads;
    for (std::size_t i = 0; i < kReaders; ++i)
      threads.emplace_back([&, i] {
        DispatchDb& reader = *readers[i];
        for (int round = 0; round < 5; ++round) {
          seen[i].clear();
          for (const auto& sql : statements) seen[i].push_back(AllRows(reader, sql));
          seen[i].push_back(seek(reader));
        }
      });
    // The cycle's own handle reads on meanwhile.
    for (int round = 0; round < 5; ++round)
      for (std::size_t k = 0; k < statements.size(); ++k) EXPECT_EQ(want[k], AllRows(*cycle, statements[k]));
  }
  for (const auto& one : seen) EXPECT_EQ(want, one);

  // A table the cycle did not load is no reader's to load.
  auto partial = MakeJetDispatchDb(DispatchDbOptions{path.string(), "", ""});
  ASSERT_TRUE(partial->BeginCycle({"Incident", "IncidentType"}).ok());
  auto narrow = partial->CycleReader();
  ASSERT_NE(nullptr, narrow);
  ASSERT_TRUE(narrow->Open().ok());
  EXPECT_EQ(AllRows(*cycle, "SELECT * FROM IncidentType"), AllRows(*narrow, "SELECT * FROM IncidentType"));
  const std::string refused = AllRows(*narrow, "SELECT * FROM Resource");
  EXPECT_NE(std::string::npos, refused.find("table Resource was not loaded")) << refused;

  // Ended, the cycle has no more readers; one made before reads its state on, whatever the
  // file holds now.
  cycle->Close();
  cycle->EndCycle();
  EXPECT_EQ(nullptr, cycle->CycleReader());
  jet_writer::Database other = SmallDispatchDb();
  other.tables.erase(other.tables.begin());
  RewriteInPlace(path, BytesOf(dir, other), false);
  ASSERT_TRUE(cycle->BeginCycle(DispatchTables()).ok());
  EXPECT_NE(readers[0]->StateId(), cycle->StateId());
  EXPECT_EQ(want.back(), seek(*readers[0]));
  EXPECT_EQ(want[1], AllRows(*readers[0], statements[1]));
}

}  // namespace
}  // namespace vantrel::jet
