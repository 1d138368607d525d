// A table reads whole or not at all: damage that would drop, add or garble rows is an error
// that names the file, the table and the page, however the bytes were damaged.

#include "platform/jet/jet_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "dispatch_schema/dispatch_schema.h"
#include "platform/jet/field_value.h"
#include "platform/jet/jet_dispatch_db.h"
#include "support/small_dispatch_db.h"
#include "support/test_support.h"

namespace vantrel::jet {
namespace {

using jet_writer::ColumnType;
constexpr std::size_t kPage = 4096;

// 38 incident types whose long descriptions fill three data pages, and a table of memos
// long enough to be chained over long-value pages.
jet_writer::Database TwoTables() {
  jet_writer::Database db;
  // Describe is widened to the longest text a column holds, so that few rows fill a page.
  jet_writer::Table types = dispatch_schema::EmptyTable("IncidentType", {"IncidentTypeID", "Describe"});
  types.columns[1].size = 255;
  for (int i = 1; i <= 38; ++i)
    types.rows.push_back({std::int64_t{i}, "Type " + std::to_string(i) + " " + std::string(240, 'd')});
  db.tables.push_back(types);
  jet_writer::Table notes{"Notes", {{"NoteID", ColumnType::kLong, 0}, {"Body", ColumnType::kMemo, 0}}, {}};
  for (int i = 1; i <= 3; ++i) notes.rows.push_back({std::int64_t{i}, std::string(6000, static_cast<char>('a' + i))});
  db.tables.push_back(notes);
  return db;
}

std::uint32_t U32(const std::string& bytes, std::size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void PutU32(std::string& bytes, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Definition pages of the user tables, in table order (the catalog's is page 2).
std::vector<std::size_t> DefinitionPages(const std::string& bytes) {
  std::vector<std::size_t> pages;
  for (std::size_t p = 3; p * kPage < bytes.size(); ++p)
    if (bytes[p * kPage] == 0x02 && bytes[p * kPage + 1] == 0x01) pages.push_back(p);
  return pages;
}

// Data pages owned by the table whose definition is on |tdef|, or long-value pages (owner
// "LVAL") when |tdef| is 0.
std::vector<std::size_t> DataPages(const std::string& bytes, std::size_t tdef) {
  std::vector<std::size_t> pages;
  const std::uint32_t lval = U32("LVAL", 0);
  for (std::size_t p = 3; p * kPage < bytes.size(); ++p)
    if (bytes[p * kPage] == 0x01 && U32(bytes, p * kPage + 4) == (tdef ? tdef : lval)) pages.push_back(p);
  return pages;
}

struct Damage {
  const char* name;
  std::function<std::size_t(std::string&)> apply;  // damages the bytes, returns the page to name
  const char* table;
  const char* words;
};

TEST(JetFileWholeReads, DamageIsAnErrorNamingTableAndPage) {
  test_support::TempDir dir;
  const std::string good = test_support::ReadFile(test_support::WriteFixture(dir, TwoTables(), "good.mdb"));
  const auto tdefs = DefinitionPages(good);
  ASSERT_EQ(2u, tdefs.size());
  const auto type_pages = DataPages(good, tdefs[0]);
  ASSERT_EQ(3u, type_pages.size()) << "the types must span pages";
  const auto lval_pages = DataPages(good, 0);
  ASSERT_FALSE(lval_pages.empty());

  const Damage cases[] = {
      {"a zeroed data page",
       [&](std::string& b) {
         std::fill_n(b.begin() + static_cast<std::ptrdiff_t>(type_pages[1] * kPage), kPage, '\0');
         return type_pages[1];
       },
       "IncidentType", "not a data page"},
      {"a data page of another table in the map",
       [&](std::string& b) {
         PutU32(b, type_pages[2] * kPage + 4, static_cast<std::uint32_t>(tdefs[1]));
         return type_pages[2];
       },
       "IncidentType", "another table"},
      {"a row count one too high",
       [&](std::string& b) {
         PutU32(b, tdefs[0] * kPage + 16, 39);
         return tdefs[0];
       },
       "IncidentType", "counts 39 rows, its data pages hold 38"},
      {"a row marked deleted",
       [&](std::string& b) {
         b[type_pages[0] * kPage + 15] = static_cast<char>(b[type_pages[0] * kPage + 15] | 0x40);
         return tdefs[0];
       },
       "IncidentType", "counts 38 rows, its data pages hold 37"},
      {"a row count on the page beyond its row table",
       [&](std::string& b) {
         b[type_pages[1] * kPage + 12] = '\x7f';
         b[type_pages[1] * kPage + 13] = '\x7f';
         return type_pages[1];
       },
       "IncidentType", "row table overflows"},
      {"a row offset inside the row table",
       [&](std::string& b) {
         b[type_pages[1] * kPage + 14] = 2;
         b[type_pages[1] * kPage + 15] = 0;
         return type_pages[1];
       },
       "IncidentType", "row outside its page"},
      {"a usage map bitmap naming pages past the file",
       [&](std::string& b) {
         const std::uint32_t map = U32(b, tdefs[0] * kPage + 55);
         const std::size_t page = map >> 8;
         const std::size_t row = map & 0xFF;
         const std::size_t start = (static_cast<unsigned char>(b[page * kPage + 14 + 2 * row]) |
                                    (static_cast<unsigned char>(b[page * kPage + 15 + 2 * row]) << 8)) & 0x1FFF;
         PutU32(b, page * kPage + start + 1, 0x00FFFF00);  // the first page the bitmap covers
         return page;
       },
       "IncidentType", "outside the file"},
      {"the variable-column table of a row runs out of it",
       [&](std::string& b) {
         const std::size_t page = type_pages[0];
         const std::size_t end = kPage;  // row 0 runs to the page end; null mask is 1 byte
         b[page * kPage + end - 3] = '\x7f';  // number of variable columns
         b[page * kPage + end - 2] = '\x7f';
         return page;
       },
       "IncidentType", "variable-column table outside its row"},
      {"a long-value chain that loops",
       [&](std::string& b) {
         // The first row's memo header follows its column count and the 4-byte NoteID.
         const std::size_t data = DataPages(b, tdefs[1]).front() * kPage;
         const std::size_t row0 = (static_cast<unsigned char>(b[data + 14]) |
                                   (static_cast<unsigned char>(b[data + 15]) << 8)) & 0x1FFF;
         const std::uint32_t first = U32(b, data + row0 + 2 + 4 + 4);
         const std::size_t p = first >> 8, r = first & 0xFF;
         const std::size_t start = (static_cast<unsigned char>(b[p * kPage + 14 + 2 * r]) |
                                    (static_cast<unsigned char>(b[p * kPage + 15 + 2 * r]) << 8)) & 0x1FFF;
         PutU32(b, p * kPage + start, first);  // the first piece names itself as the next
         return p;
       },
       "Notes", "long value on page"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = good;
    const std::size_t page = c.apply(bytes);
    const auto path = dir.path() / "damaged.mdb";
    test_support::WriteFile(path, bytes);
    auto db = MakeJetDispatchDb(DispatchDbOptions{path.string(), "", ""});
    ASSERT_TRUE(db->Open().ok());
    const Status status = db->Query(std::string("SELECT * FROM ") + c.table).status();
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(ErrorCode::kInvalidInput, status.code());
    const std::string& m = status.message();
    EXPECT_NE(std::string::npos, m.find(path.string())) << m;
    EXPECT_NE(std::string::npos, m.find(std::string("table ") + c.table)) << m;
    EXPECT_NE(std::string::npos, m.find("page " + std::to_string(page))) << m;
    EXPECT_NE(std::string::npos, m.find(c.words)) << m;
    // The other table is still whole.
    const char* other = std::string(c.table) == "Notes" ? "IncidentType" : "Notes";
    EXPECT_TRUE(db->Query(std::string("SELECT * FROM ") + other).ok()) << other;
  }
  // The undamaged file reads every row.
  auto db = test_support::OpenDb(dir.path() / "good.mdb");
  auto r = db->Query("SELECT Count(*) AS Ct FROM IncidentType");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ("38", r.value()->Text("Ct").value());
}

TEST(JetFileWholeReads, RefusesAFileOverTwoGigabytesBeforeReadingIt) {
  test_support::TempDir dir;
  const auto good = test_support::WriteFixture(dir, TwoTables(), "good.mdb");
  const auto big = dir.path() / "big.mdb";
  std::filesystem::copy_file(good, big);
  // Sparse: no disk space is used for the hole.
  std::filesystem::resize_file(big, (std::uintmax_t{2} << 30) + kPage);
  auto db = MakeJetDispatchDb(DispatchDbOptions{big.string(), "", ""});
  const Status status = db->Open();
  EXPECT_EQ(ErrorCode::kInvalidInput, status.code());
  EXPECT_NE(std::string::npos, status.message().find("over the 2 GB")) << status.message();
  EXPECT_NE(std::string::npos, status.message().find(big.string())) << status.message();

  const std::string bytes = test_support::ReadFile(good);
  auto header = ParseJetHeader(bytes, "view.mdb");
  ASSERT_TRUE(header.ok());
  // The reader refuses a view that large on its own too; its bytes are never touched.
  const std::string_view huge(bytes.data(), (std::size_t{2} << 30) + kPage);
  auto file = JetFile::Open("view.mdb", huge, nullptr, header.value());
  EXPECT_FALSE(file.ok());
  EXPECT_NE(std::string::npos, file.status().message().find("over the 2 GB")) << file.status().message();
}

// Every row of every table of |db| as text, table by table.
std::string AllRows(DispatchDb& db) {
  std::string out;
  for (const char* table : {"Param", "Version", "IncidentType", "Incident", "Resource", "DBTime"}) {
    auto r = db.Query(std::string("SELECT * FROM ") + table);
    EXPECT_TRUE(r.ok()) << r.status().message();
    if (!r.ok()) continue;
    out += std::string(table) + ":\n";
    for (auto& s = *r.value(); !s.EndOfFile(); s.MoveNext()) {
      for (int c = 0; c < s.FieldCount(); ++c) out += DbValueText(s.ValueAt(c).value(), "") + "|";
      out += "\n";
    }
  }
  return out;
}

TEST(JetFileWholeReads, PagesEncryptedWithTheDatabaseKeyReadTheSame) {
  test_support::TempDir dir;
  const auto plain_path = test_support::WriteFixture(dir, test_support::SmallDispatchDb(), "plain.mdb");
  std::string bytes = test_support::ReadFile(plain_path);
  // The key sits in the header's RC4-encrypted region; every later page is then encrypted
  // with the key mixed with its page number.
  constexpr std::uint32_t kKey = 0x5A3C9E11;
  const std::string header_key("\xC7\xDA\x39\x6B", 4);
  auto* header = reinterpret_cast<unsigned char*>(bytes.data());
  Rc4(header_key, header + 0x18, 128);
  PutU32(bytes, 0x3E, kKey);
  Rc4(header_key, header + 0x18, 128);
  for (std::size_t p = 1; p * kPage < bytes.size(); ++p) {
    const std::uint32_t k = kKey ^ static_cast<std::uint32_t>(p);
    const std::string page_key{static_cast<char>(k & 0xFF), static_cast<char>((k >> 8) & 0xFF),
                               static_cast<char>((k >> 16) & 0xFF), static_cast<char>(k >> 24)};
    Rc4(page_key, header + p * kPage, kPage);
  }
  const auto encrypted_path = dir.path() / "encrypted.mdb";
  test_support::WriteFile(encrypted_path, bytes);
  ASSERT_NE(test_support::ReadFile(plain_path).substr(2 * kPage, 64), bytes.substr(2 * kPage, 64));
  auto plain = test_support::OpenDb(plain_path);
  auto encrypted = test_support::OpenDb(encrypted_path);
  const std::string want = AllRows(*plain);
  EXPECT_NE(std::string::npos, want.find("KVX"));
  EXPECT_EQ(want, AllRows(*encrypted));
}

TEST(JetFieldValues, DecimalsAndGuids) {
  struct NumericCase {
    const char* name;
    std::vector<unsigned char> bytes;  // sign, then four 32-bit words, most significant first
    int scale;
    double want;
  };
  auto numeric = [](bool negative, std::uint32_t w0, std::uint32_t w1, std::uint32_t w2, std::uint32_t w3) {
    std::vector<unsigned char> b{static_cast<unsigned char>(negative ? 0x80 : 0)};
    for (std::uint32_t w : {w0, w1, w2, w3})
      for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(w >> (8 * i)));
    return b;
  };
  const NumericCase cases[] = {
      {"zero", numeric(false, 0, 0, 0, 0), 2, 0.0},
      {"12.34", numeric(false, 0, 0, 0, 1234), 2, 12.34},
      {"negative", numeric(true, 0, 0, 0, 5), 1, -0.5},
      {"second word", numeric(false, 0, 0, 1, 0), 0, 4294967296.0},
      {"28 digits", numeric(false, 0, 0x204FCE5E, 0x3E250261, 0x10000000), 0, 1e28},
      {"scaled, past the digits of a double", numeric(false, 0, 0x00FFFFFF, 0xFFFFFFFF, 0xFFFFFFFF), 10,
       30948500982134506.8722},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(c.want, NumericValue(c.bytes.data(), c.scale));
  }
  const unsigned char guid[16] = {0x78, 0x56, 0x34, 0x12, 0xBC, 0x9A, 0xF0, 0xDE,
                                  0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
  EXPECT_EQ("{12345678-9ABC-DEF0-0123-456789ABCDEF}", GuidText(guid));
}

}  // namespace
}  // namespace vantrel::jet
