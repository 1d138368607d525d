#pragma once
// Reading query results in the page builders: every field as text under the program's rules
// (null as empty text, dates in the general date form of the host).

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "common/status.h"
#include "seams/dispatch_db.h"
#include "seams/site_host.h"

namespace vantrel::site {

// The current row of one result, read as text or as a number.
class RowText {
 public:
  RowText(const SiteHost& host, const Snapshot& snapshot) : host_(host), snapshot_(snapshot) {}
  // The field as text; fails naming the field when the result has none.
  Result<std::string> Text(std::string_view field) const;
  // The field's value as a number (text by its leading number, null as 0).
  Result<double> Number(std::string_view field) const;
  Result<DbValue> Value(std::string_view field) const { return snapshot_.Value(field); }

 private:
  const SiteHost& host_;
  const Snapshot& snapshot_;
};

// Runs |sql| and hands every row, in order, to |each|; stops at the first error of |each|
// and returns it. The result is closed either way.
Status ForEachRow(SiteHost& host, const std::string& sql,
                  const std::function<Status(const RowText&)>& each);

// ForEachRow of |before| + |incident_id| + |after|. The ID was read from a row of the file,
// whose IncidentID column may hold any text, so it goes into the statement only as a whole
// number (digits, after a minus sign or not); any other ID looks up no rows.
Status ForEachRowOfIncident(SiteHost& host, std::string_view before, const std::string& incident_id,
                            std::string_view after,
                            const std::function<Status(const RowText&)>& each);

// The row a keyed table's last successful Seek found, read as text.
class KeyedRow {
 public:
  KeyedRow(const SiteHost& host, const KeyedTable& table) : host_(host), table_(table) {}
  Result<std::string> Text(std::string_view field) const;

 private:
  const SiteHost& host_;
  const KeyedTable& table_;
};

}  // namespace vantrel::site

// Declares |var| as the text of |field| of |row|, or returns the error from the enclosing
// function.
#define VANTREL_FIELD_TEXT(var, row, field)                        \
  std::string var;                                                 \
  do {                                                             \
    ::vantrel::Result<std::string> var##_text = (row).Text(field); \
    if (!var##_text.ok()) return var##_text.status();              \
    var = std::move(*var##_text);                                  \
  } while (0)
