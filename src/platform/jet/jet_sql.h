#pragma once
// Translation of the dispatch product's Jet SQL to SQLite. Only what differs is rewritten:
//   #m/d/yyyy#, #m/d/yyyy hh:mm[:ss]# (also yyyy-mm-dd, AM/PM, a time alone) date literals
//     become the number under which dates are kept (see date_key.h);
//   TRUE / FALSE become -1 / 0 (Jet's Yes/No values);
//   "text" in double quotes is a string, as in Jet;
//   & (Jet's text concatenation) becomes ||.
// Bare Yes/No fields as conditions, Not, Count(*) AS, GROUP BY, Table.*, ORDER BY ... DESC,
// [bracketed names] and ? parameters mean the same in SQLite and are left alone. Nothing is
// rewritten inside string literals.

#include <string>
#include <string_view>
#include <vector>

#include "common/status.h"

namespace vantrel::jet {

struct TranslatedSql {
  std::string sql;
  // Every name the statement uses (bare or bracketed, qualified parts included), in order of
  // appearance: the tables among them are the ones to load before it runs.
  std::vector<std::string> names;
};

// Fails with kInvalidInput on an unterminated string, name or date literal, or a date
// literal that is not a date.
Result<TranslatedSql> TranslateJetSql(std::string_view jet_sql);

}  // namespace vantrel::jet
