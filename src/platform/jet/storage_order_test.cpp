/*
 * Checks WithStorageOrderTies on whole statements, comparing the exact text returned, spaces
 * included. One table pairs statements with their rewritten form; the other lists statements that
 * must come back unchanged.
 */
#include "platform/jet/storage_order.h"

#include <gtest/gtest.h>

namespace vantrel::jet {
namespace {

// Covers aliases with and without AS, bracketed names, a trailing space, LIMIT, and ORDER BY
// inside a subquery or a string, which must not attract the insertion.
TEST(WithStorageOrderTies, EndsTheOrderOfAPlainSelectWithItsFirstTable) {
  struct Case {
    const char* sql;
    const char* want;
  };
  const Case cases[] = {
      {"SELECT * FROM Incident, IncidentType WHERE a = ? ORDER BY IncidentDate DESC ",
       "SELECT * FROM Incident, IncidentType WHERE a = ? ORDER BY IncidentDate DESC, Incident.rowid "},
      {"SELECT * FROM [Asset Items] ORDER BY Code", "SELECT * FROM [Asset Items] ORDER BY Code, [Asset Items].rowid"},
      {"SELECT * FROM Incident AS i ORDER BY i.x LIMIT 5", "SELECT * FROM Incident AS i ORDER BY i.x, i.rowid LIMIT 5"},
      {"SELECT * FROM Incident i WHERE b ORDER BY Lower(Name), (x + 1)",
       "SELECT * FROM Incident i WHERE b ORDER BY Lower(Name), (x + 1), i.rowid"},
      {"SELECT * FROM Resource WHERE Vantrel AND NOT Purged ORDER BY  IDLID,  ResourceCode ",
       "SELECT * FROM Resource WHERE Vantrel AND NOT Purged ORDER BY  IDLID,  ResourceCode, Resource.rowid "},
      {"SELECT * FROM T WHERE x IN (SELECT y FROM U ORDER BY y) ORDER BY z",
       "SELECT * FROM T WHERE x IN (SELECT y FROM U ORDER BY y) ORDER BY z, T.rowid"},
      {"SELECT * FROM T WHERE n = 'ORDER BY x' ORDER BY z", "SELECT * FROM T WHERE n = 'ORDER BY x' ORDER BY z, T.rowid"},
  };
  for (const auto& c : cases) {
    // The cases share one assertion, so the trace tells which statement failed.
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(c.want, WithStorageOrderTies(c.sql));
  }
}

// Each statement reaches a different reason to stop, such as a subquery as the first FROM item, an
// unterminated string, or an ORDER BY found only inside parentheses.
TEST(WithStorageOrderTies, LeavesWhatHasNoSingleStorageOrder) {
  for (const char* sql : {
           "SELECT * FROM T",
           "SELECT * FROM T WHERE x IN (SELECT y FROM U ORDER BY y)",
           "SELECT DISTINCT a FROM T ORDER BY a",
           "SELECT IncidentType.Describe, Count(*) AS Ct FROM Incident, IncidentType GROUP BY "
           "IncidentType.Describe ORDER BY IncidentType.Describe",
           "SELECT a FROM T UNION SELECT a FROM U ORDER BY a",
           "SELECT * FROM (SELECT a FROM T) ORDER BY a",
           "SELECT * FROM T WHERE n = 'open ORDER BY",
           "PRAGMA table_info(T)",
       }) {
    SCOPED_TRACE(sql);
    // One side is a std::string, so the texts are compared, not the pointers.
    EXPECT_EQ(sql, WithStorageOrderTies(sql));
  }
}

}  // namespace
}  // namespace vantrel::jet
