/*
 * Runs a table of statements through WhyNotReadOnly and compares the whole refusal text, so
 * rewording a message there means changing its row here.
 */
#include "app/read_only_statement.h"

#include <gtest/gtest.h>

namespace vantrel::app {
namespace {

TEST(WhyNotReadOnly, LetsOnlyReadingStatementsThrough) {
  struct Case {
    const char* sql;
    const char* why;  // "" : allowed
  };
  // The third row hides INTO and a semicolon inside delimiters, and either would cause a refusal
  // if the scan read it. "SELECT 1; DELETE FROM Param" opens with an allowed verb, so only the
  // text after the semicolon gets it refused.
  const Case kCases[] = {
      {"SELECT * FROM Param", ""},
      {"  select ParamVal from Param where ParamCode = 'VTSort' ;  ", ""},
      {"SELECT [Into], 'a;b' FROM [Delete Me] WHERE d > #1/2/2026#", ""},
      {"TRANSFORM Count(*) SELECT IncidentTypeID FROM Incident GROUP BY IncidentTypeID PIVOT Year(IncidentDate)", ""},
      {"DELETE FROM Param", "vantrel-query only reads: DELETE statements change data and are refused"},
      {"update Param set ParamVal = 1", "vantrel-query only reads: UPDATE statements change data and are refused"},
      {"INSERT INTO Param VALUES (1)", "vantrel-query only reads: INSERT statements change data and are refused"},
      {"DROP TABLE Param", "vantrel-query only reads: DROP statements change data and are refused"},
      {"SELCT * FROM Param", "vantrel-query runs SELECT and TRANSFORM statements only, not SELCT"},
      {"SELECT * INTO Copy FROM Param", "vantrel-query only reads: SELECT ... INTO makes a table and is refused"},
      {"SELECT 1; DELETE FROM Param", "only one statement can be run"},
      {"SELECT 'x", "the statement has an unclosed '"},
      {"   ", "the statement is empty"},
  };
  for (const Case& c : kCases) {
    // All rows share one expectation, so the trace tells which statement failed.
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(c.why, WhyNotReadOnly(c.sql));
  }
}

}  // namespace
}  // namespace vantrel::app
