#pragma once
// The dispatch database for the length of one map routine, and what the routines read
// through it: parameters, the centre code, fields of result rows.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/db_value.h"
#include "common/status.h"
#include "seams/dispatch_db.h"

namespace GoogleEarth {

// Opens |db| when made and closes it when it goes, so a map routine leaves the shared
// handle closed on every path.
class MapSession {
 public:
  explicit MapSession(vantrel::DispatchDb& db);
  ~MapSession();
  MapSession(const MapSession&) = delete;
  MapSession& operator=(const MapSession&) = delete;

  // Outcome of the open.
  const vantrel::Status& Opened() const { return opened_; }
  vantrel::DispatchDb& Db() { return db_; }

  // Parameter lookups: empty text or 0 for a code without a row. A failed lookup also
  // reads that way and its error is kept in Lookups().
  std::string Text(std::string_view code);
  std::int32_t Number(std::string_view code);
  const vantrel::Status& Lookups() const { return lookups_; }

 private:
  // The value of |lookup|, or |empty| after keeping its error in lookups_.
  template <typename T>
  T Keep(vantrel::Result<T> lookup, T empty);

  vantrel::DispatchDb& db_;
  vantrel::Status opened_;
  vantrel::Status lookups_;
};

// The centre code of the map documents' names, the same as the site's file prefix:
// CenterID, else UnitID. Refused when it cannot be part of a plain file name.
vantrel::Result<std::string> CentreCode(MapSession& session);

// Fields of the current row of a result, as text under the program's rules (a missing value
// is empty text, a date in the general date form of |general_date_pattern|). A field the
// result does not have reads as empty text and its error is kept in status().
// |general_date_pattern| is not copied: it must outlive the RowFields (one is made per row).
class RowFields {
 public:
  RowFields(const vantrel::Snapshot& rows, std::string_view general_date_pattern);
  std::string Text(std::string_view field);
  vantrel::DbValue Value(std::string_view field);
  const vantrel::Status& status() const { return status_; }

 private:
  const vantrel::Snapshot& rows_;
  std::string_view pattern_;
  vantrel::Status status_;
};

}  // namespace GoogleEarth
