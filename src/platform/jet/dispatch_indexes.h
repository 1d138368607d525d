#pragma once
// The indexes the store makes when it loads a table of the dispatch database: on every
// column that the program's statements look rows up by, once per row of a page (the child
// tables by IncidentID, the keyed lookups), join on, or select a page's rows and order them
// by (IncidentDate). Without them each of those statements scans its whole table, and a
// cycle costs the square of the data.

#include <string>
#include <string_view>
#include <vector>

namespace vantrel::jet {

struct IndexColumn {
  std::string name;  // as the program names it; matched ignoring case
  bool descending = false;
};

struct IndexColumns {
  std::vector<IndexColumn> columns;
};

// The indexes of table |table| (matched ignoring case); none for a table the program does
// not look into.
const std::vector<IndexColumns>& DispatchIndexes(std::string_view table);

}  // namespace vantrel::jet
