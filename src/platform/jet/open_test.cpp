// Opening the database: passwords, files that cannot be opened, and the snapshot an open
// keeps while the file is rewritten.

#include <gtest/gtest.h>

#include <fstream>

#include "dispatch_schema/dispatch_schema.h"
#include "platform/jet/jet_dispatch_db.h"
#include "support/small_dispatch_db.h"

namespace vantrel::jet {
namespace {

using test_support::SmallDispatchDb;
using test_support::OpenDb;
using test_support::TempDir;
using test_support::WriteFixture;

// Builds a database with a single table holding a single row. Tests lean on that shape: the damage
// test asserts exactly one user definition page and one data page for it, and the snapshot test
// looks its row up by VersionID 2 and tells two states of the file apart by |stamp|.
jet_writer::Database SmallDb(const std::string& password, const std::string& stamp = "one") {
  jet_writer::Database db;
  db.password = password;
  db.created = DateTime{2025, 11, 21, 13, 45, 0};
  db.tables.push_back(dispatch_schema::EmptyTable("Version", {"VersionID", "VersionStamp"}));
  db.tables.back().rows = {{std::int64_t{2}, stamp}};
  return db;
}

// Binary mode stops newline translation from changing page bytes. Opening truncates an existing
// file, and the stream's destructor flushes and closes it, so the content is handed over before
// the caller opens the path.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The wrong-password case differs from the file's password only in the case of its first letter,
// so a comparison that ignores case would fail here.
TEST(JetOpen, ChecksThePasswordLikeTheEngine) {
  struct Case {
    const char* name;
    std::string file_password;
    std::string setting;
    bool opens;
  };
  const Case cases[] = {
      {"no password, none set", "", "", true},
      {"no password in the file, one set (ignored)", "", "secret", true},
      {"matching password", "Dispatch#7", "Dispatch#7", true},
      {"twenty characters", "abcdefghij0123456789", "abcdefghij0123456789", true},
      {"wrong password", "Dispatch#7", "dispatch#7", false},
      {"password needed, none set", "Dispatch#7", "", false},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = WriteFixture(dir, SmallDb(c.file_password));
    auto db = MakeJetDispatchDb(DispatchDbOptions{path.string(), c.setting, ""});
    const Status status = db->Open();
    EXPECT_EQ(c.opens, status.ok()) << status.message();
    EXPECT_EQ(c.opens, db->IsOpen());
    if (!c.opens) {
      EXPECT_EQ(ErrorCode::kPermission, status.code());
      EXPECT_NE(std::string::npos, status.message().find(path.string())) << status.message();
      EXPECT_NE(std::string::npos, status.message().find("(DatabasePassword)")) << status.message();
      // A query after a failed open must report the open's own message, so the cause still reaches
      // callers that did not look at Open's status.
      auto query = db->Query("SELECT * FROM Version");
      EXPECT_EQ(status.message(), query.status().message());
    }
  }
}

TEST(JetOpen, BadFilesGiveAnErrorNamingTheFile) {
  TempDir dir;
  const auto good = WriteFixture(dir, SmallDispatchDb(), "good.mdb");
  const std::string bytes = ReadBytes(good);
  struct Case {
    const char* name;
    std::string content;  // empty: no file at all
    ErrorCode code;
    const char* words;
  };
  // Only the first 4096 bytes are cleared. The length and the later pages stay as they were, so
  // the rejection has to come from the header's content.
  std::string zeroed_header = bytes;
  std::fill(zeroed_header.begin(), zeroed_header.begin() + 4096, '\0');
  // The expected words also fix the order of the checks. The text file's 10000 bytes are not a
  // whole number of 4096-byte pages (two pages and 1808 bytes), yet it must be reported as not an
  // Access database rather than as truncated. The header-only file is exactly one page long and
  // must still count as truncated.
  const Case cases[] = {
      {"missing", "", ErrorCode::kNotFound, "no such database file"},
      {"text file", std::string(10000, 'x'), ErrorCode::kInvalidInput, "not an Access database"},
      {"tiny", "Standard Jet DB", ErrorCode::kInvalidInput, "not an Access database"},
      {"cut mid-page", bytes.substr(0, bytes.size() - 1000), ErrorCode::kInvalidInput, "truncated"},
      {"header only", bytes.substr(0, 4096), ErrorCode::kInvalidInput, "truncated"},
      {"header wiped", zeroed_header, ErrorCode::kInvalidInput, "not an Access database"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A path per case keeps the missing-file case from finding a file that another case wrote.
    const auto path = dir.path() / (std::string(c.name) + ".mdb");
    if (!c.content.empty()) WriteBytes(path, c.content);
    auto db = MakeJetDispatchDb(DispatchDbOptions{path.string(), "", ""});
    const Status status = db->Open();
    EXPECT_EQ(c.code, status.code()) << status.message();
    EXPECT_NE(std::string::npos, status.message().find(path.string())) << status.message();
    EXPECT_NE(std::string::npos, status.message().find(c.words)) << status.message();
    EXPECT_FALSE(db->IsOpen());
    EXPECT_EQ(status.message(), db->LastOpenStatus().message());
  }
  // A directory exists on disk but is no database file. Only the failure is checked here, not its
  // code or wording.
  auto folder = MakeJetDispatchDb(DispatchDbOptions{dir.path().string(), "", ""});
  EXPECT_FALSE(folder->Open().ok());
}

// Page numbers of |bytes| whose type byte is |type|, with the owner field (bytes 4..7) of data
// pages when |owner| is given.
std::vector<std::size_t> PagesOfType(const std::string& bytes, unsigned char type, int owner = -1) {
  std::vector<std::size_t> pages;
  // Starts at page 3 because page 2 holds the catalog's own definition, which would otherwise be
  // counted among the user tables.
  for (std::size_t p = 3; p * 4096 < bytes.size(); ++p) {
    const auto* page = reinterpret_cast<const unsigned char*>(bytes.data() + p * 4096);
    // The owner is stored low byte first: bytes 05 01 00 00 give 5 + 256 = 261. A negative |owner|
    // turns this filter off.
    const int page_owner = page[4] | (page[5] << 8) | (page[6] << 16) | (page[7] << 24);
    if (page[0] == type && (owner < 0 || page_owner == owner)) pages.push_back(p);
  }
  return pages;
}

TEST(JetOpen, DamagedPagesGiveAnErrorNamingFileAndTable) {
  TempDir dir;
  const auto good = WriteFixture(dir, SmallDb(""), "good.mdb");
  const std::string bytes = ReadBytes(good);
  const auto tdefs = PagesOfType(bytes, 0x02);
  ASSERT_EQ(1u, tdefs.size()) << "one user table";
  // A data page's owner is the page number of its table's definition, so the definition found
  // above selects the rows of Version.
  const auto data = PagesOfType(bytes, 0x01, static_cast<int>(tdefs[0]));
  ASSERT_EQ(1u, data.size());
  struct Case {
    const char* name;
    std::size_t offset;
    std::string patch;
    bool open_fails;  // else the statement fails
    const char* words;
  };
  // Numbers are patched low byte first. Row count ff 7f is 32767, whose 2-byte entries cannot fit
  // a 4096-byte page; row offset f0 1f is 8176, also past the page end. In the usage-map reference
  // the low byte is the row and the rest the page: 00 00 10 00 is page 4096, row 0; four zeros
  // give page 0, which CheckPgRowPage refuses; a lone 7f keeps the page but asks for row 127.
  // Patches containing zero bytes need an explicit length, or the string would end at the first
  // zero.
  const Case cases[] = {
      {"table definition wiped", tdefs[0] * 4096, std::string(64, '\0'), false, "Version"},
      {"row count beyond the page", data[0] * 4096 + 12, "\xff\x7f", false, "Version"},
      {"row offset beyond the page", data[0] * 4096 + 14, "\xf0\x1f", false, "Version"},
      {"catalog definition wiped", 2 * 4096, std::string(64, '\0'), true, "catalog"},
      // The definition's usage-map reference and index counts, followed only once checked.
      {"usage map beyond the file", tdefs[0] * 4096 + 55, std::string("\0\0\x10\0", 4), false, "Version"},
      {"usage map on the header page", tdefs[0] * 4096 + 55, std::string(4, '\0'), false, "Version"},
      {"usage map row missing", tdefs[0] * 4096 + 55, std::string("\x7f", 1), false, "Version"},
      {"index count beyond the definition", tdefs[0] * 4096 + 47, "\xff\xff\xff\x7f", false, "Version"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts again from the good bytes, so each case carries one kind of damage.
    std::string damaged = bytes;
    // Replaces as many bytes as it inserts, which keeps the file length and the offsets of the
    // other pages unchanged.
    damaged.replace(c.offset, c.patch.size(), c.patch);
    const auto path = dir.path() / "damaged.mdb";
    WriteBytes(path, damaged);
    auto db = MakeJetDispatchDb(DispatchDbOptions{path.string(), "", ""});
    const Status open = db->Open();
    Status status = open;
    // Damage to the catalog must show at Open, damage to a table only once a statement uses it.
    // |status| holds whichever failure came, so the checks below serve both.
    if (open.ok()) status = db->Query("SELECT * FROM Version").status();
    EXPECT_EQ(c.open_fails, !open.ok()) << open.message();
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(ErrorCode::kInvalidInput, status.code()) << status.message();
    EXPECT_NE(std::string::npos, status.message().find(path.string())) << status.message();
    EXPECT_NE(std::string::npos, status.message().find(c.words)) << status.message();
  }
}

TEST(JetOpen, MissingTablesAndFieldsAreNamed) {
  TempDir dir;
  const auto path = WriteFixture(dir, SmallDispatchDb());
  auto db = OpenDb(path);
  struct Case {
    const char* sql;
    const char* name;
  };
  // The date case has a well-formed literal for a day that does not exist, and the error must
  // quote it.
  const Case cases[] = {
      {"SELECT * FROM Nowhere", "Nowhere"},
      {"SELECT NoSuchField FROM Incident", "NoSuchField"},
      {"SELECT * FROM Incident, IncidentType WHERE Incident.Bogus = 1", "Bogus"},
      {"SELECT * FROM Incident WHERE IncidentDate > #2/30/2026#", "2/30/2026"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    auto result = db->Query(c.sql);
    ASSERT_FALSE(result.ok());
    EXPECT_NE(std::string::npos, result.status().message().find(c.name)) << result.status().message();
    EXPECT_NE(std::string::npos, result.status().message().find(path.string())) << result.status().message();
  }
  auto snapshot = db->Query("SELECT IncidentID FROM Incident");
  ASSERT_TRUE(snapshot.ok());
  // The result holds only the selected IncidentID, so asking it for another column must give
  // kNotFound with that column's name.
  auto field = snapshot.value()->Value("IncidentName");
  EXPECT_EQ(ErrorCode::kNotFound, field.status().code());
  EXPECT_NE(std::string::npos, field.status().message().find("IncidentName"));
  EXPECT_FALSE(db->Query("SELECT * FROM Param WHERE ParamCode = ?").ok()) << "a parameter left unbound";
  EXPECT_EQ(ErrorCode::kNotFound, db->FieldNames("Nowhere").status().code());
}

TEST(JetOpen, KeepsItsSnapshotUntilClosed) {
  TempDir dir;
  const auto path = WriteFixture(dir, SmallDb("", "before"));
  auto db = OpenDb(path);
  // Runs a new query on every call, so it shows what |db| sees at that moment. A failed or empty
  // query becomes a text that matches neither stamp.
  auto stamp = [&] {
    auto r = db->Query("SELECT VersionStamp FROM Version WHERE VersionID = 2");
    return r.ok() && !r.value()->EndOfFile() ? r.value()->Text("VersionStamp").value() : "<none>";
  };
  EXPECT_EQ("before", stamp());
  WriteFixture(dir, SmallDb("", "after"));
  EXPECT_EQ("before", stamp());
  // A table first named after the rewrite still comes from the state seen at open.
  const auto tables = db->FieldNames("Version");
  ASSERT_TRUE(tables.ok());
  db->Close();
  EXPECT_FALSE(db->IsOpen());
  EXPECT_FALSE(db->Query("SELECT * FROM Version").ok());
  // Reopening the same object must read the file afresh, which is when the rewritten stamp
  // appears.
  ASSERT_TRUE(db->Open().ok());
  EXPECT_EQ("after", stamp());
  // The second Close meets a database that is already closed and must do no harm.
  db->Close();
  db->Close();
}

TEST(JetOpen, TablesNamedAfterARewriteComeFromTheOpenedState) {
  TempDir dir;
  const auto path = WriteFixture(dir, SmallDispatchDb());
  auto db = OpenDb(path);
  std::filesystem::remove(path);
  // The four bytes left at the path are no database, so the count below can only succeed from what
  // was kept at open.
  WriteBytes(path, "gone");
  auto r = db->Query("SELECT Count(*) AS Ct FROM Incident");
  ASSERT_TRUE(r.ok()) << r.status().message();
  // Ten is the number of Incident rows in SmallDispatchDb; the two must change together.
  EXPECT_EQ("10", r.value()->Text("Ct").value());
}

}  // namespace
}  // namespace vantrel::jet
