/*
 * Checks the path of a date from literal text to the number in the SQLite statement, and the
 * rewriting around it. The first tests take the literal parser and the date key alone, the later
 * ones the whole translation: its text, its list of names and its errors. Expected keys are
 * computed with DateKey, so the tests do not depend on how a key is scaled.
 */
#include "platform/jet/jet_sql.h"

#include <gtest/gtest.h>

#include "platform/jet/date_key.h"
#include "platform/jet/jet_date_literal.h"

namespace vantrel::jet {
namespace {

// The less obvious readings: 12:00 AM is hour 0, year 99 is 1999 but 05 is 2005, extra blanks are
// ignored, and a time alone falls on 30 December 1899, day zero of OLE dates.
TEST(JetDateLiteral, ReadsTheFormsTheStatementsUse) {
  struct Case {
    const char* text;
    DateTime want;
  };
  const Case cases[] = {
      {"03/03/2026", {2026, 3, 3, 0, 0, 0}},
      {"3/3/2026", {2026, 3, 3, 0, 0, 0}},
      {"2/1/2026 00:01", {2026, 2, 1, 0, 1, 0}},
      {"12/31/2025 23:59:59", {2025, 12, 31, 23, 59, 59}},
      {" 3/7/2026  2:05:09 PM ", {2026, 3, 7, 14, 5, 9}},
      {"3/7/2026 12:00 AM", {2026, 3, 7, 0, 0, 0}},
      {"2026-03-07 14:05", {2026, 3, 7, 14, 5, 0}},
      {"1/2/99", {1999, 1, 2, 0, 0, 0}},
      {"1/2/05", {2005, 1, 2, 0, 0, 0}},
      {"13:30", {1899, 12, 30, 13, 30, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto got = ParseJetDateLiteral(c.text);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(c.want, *got);
  }
  // An hour needs its minutes, 24:00 is no time of day, and PM does not go with hour 13.
  for (const char* bad : {"", "2/30/2026", "13/1/2026", "3/3", "3/3/2026 24:00", "3/3/2026 10", "3/3/2026 x",
                          "3/3/2026 13:00 PM"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParseJetDateLiteral(bad).has_value());
  }
}

// The two times on 29 December 1899 matter most. An OLE date counts the time of day away from zero
// before day zero, so 06:00 is -1.25 and 18:00 is -1.75, the wrong way round; the keys must still
// ascend.
TEST(DateKey, OrdersAndRoundTripsAcrossTheWholeRange) {
  const DateTime dates[] = {{100, 1, 1, 0, 0, 0},    {1899, 12, 29, 6, 0, 0}, {1899, 12, 29, 18, 0, 0},
                            {1899, 12, 30, 0, 0, 0}, {2026, 3, 3, 0, 1, 0},   {9999, 12, 31, 23, 59, 59}};
  for (std::size_t i = 0; i < std::size(dates); ++i) {
    EXPECT_EQ(dates[i], FromDateKey(DateKey(dates[i])));
    if (i > 0) {
      EXPECT_LT(DateKey(dates[i - 1]), DateKey(dates[i]));
    }
  }
}

TEST(TranslateJetSql, RewritesOnlyWhatDiffers) {
  // The key of a midnight has no fraction, so the cast to int loses nothing.
  const std::string midnight = "(" + std::to_string(static_cast<int>(DateKey({2026, 3, 3, 0, 0, 0}))) + ")";
  struct Case {
    const char* jet;
    std::string want;
  };
  const Case cases[] = {
      {"SELECT * FROM T WHERE D > #03/03/2026# ", "SELECT * FROM T WHERE D > " + midnight + " "},
      {"SELECT * FROM T WHERE Name = '#03/03/2026#'", "SELECT * FROM T WHERE Name = '#03/03/2026#'"},
      {"SELECT * FROM T WHERE A AND FALSE", "SELECT * FROM T WHERE A AND (0)"},
      {"SELECT * FROM T WHERE A = true OR b=-TRUE", "SELECT * FROM T WHERE A = (-1) OR b=-(-1)"},
      {"SELECT T.True, [False] FROM T", "SELECT T.True, [False] FROM T"},
      {"SELECT * FROM T WHERE Name = 'it''s TRUE'", "SELECT * FROM T WHERE Name = 'it''s TRUE'"},
      {"SELECT * FROM T WHERE Name = \"say \"\"hi\"\" it's\"", "SELECT * FROM T WHERE Name = 'say \"hi\" it''s'"},
      {"SELECT A & ' ' & B FROM T", "SELECT A || ' ' || B FROM T"},
      {"SELECT Count(*) AS Ct FROM T WHERE Not X GROUP BY Y ORDER BY Y DESC",
       "SELECT Count(*) AS Ct FROM T WHERE Not X GROUP BY Y ORDER BY Y DESC"},
      {"SELECT * FROM Param WHERE ParamCode = ?", "SELECT * FROM Param WHERE ParamCode = ?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.jet);
    auto got = TranslateJetSql(c.jet);
    ASSERT_TRUE(got.ok()) << got.status().message();
    EXPECT_EQ(c.want, got.value().sql);
  }
}

// The comparison is for equality, not nearness: with the key off by its last bit, >= could miss a
// row stored at that very minute.
TEST(TranslateJetSql, MinuteLiteralIsExactlyTheLoadedMinute) {
  auto got = TranslateJetSql("x >= #2/1/2026 00:01#");
  ASSERT_TRUE(got.ok());
  const std::string& sql = got.value().sql;
  // stod starts behind the opening parenthesis and stops at the closing one.
  const double literal = std::stod(sql.substr(sql.find('(') + 1));
  EXPECT_EQ(DateKey({2026, 2, 1, 0, 1, 0}), literal);
}

// Keywords, aliases and repeated names stay in the list, and a bracketed name comes without its
// brackets. The 'IDL' at the end is text and adds nothing.
TEST(TranslateJetSql, ListsTheNamesForTableLoading) {
  auto got = TranslateJetSql("SELECT Resource.*, IDL.Lat as IDLLat FROM Resource, [Asset Items] WHERE x = 'IDL'");
  ASSERT_TRUE(got.ok());
  const std::vector<std::string> want = {"SELECT", "Resource", "IDL", "Lat", "as", "IDLLat", "FROM",
                                         "Resource", "Asset Items", "WHERE", "x"};
  EXPECT_EQ(want, got.value().names);
}

// One statement for each way to fail: both kinds of quote, an open date, a date that does not
// exist, and an open bracket.
TEST(TranslateJetSql, RejectsBrokenLiterals) {
  for (const char* bad : {"SELECT 'open", "SELECT \"open", "WHERE D > #3/3/2026", "WHERE D > #2/30/2026#",
                          "SELECT [open"}) {
    SCOPED_TRACE(bad);
    auto got = TranslateJetSql(bad);
    EXPECT_EQ(ErrorCode::kInvalidInput, got.status().code());
  }
}

}  // namespace
}  // namespace vantrel::jet
