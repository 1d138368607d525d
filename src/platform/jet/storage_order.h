#pragma once
// Rows that tie on every ORDER BY key come in the order their table stores them, whatever
// index the store picks for the statement. Without this, adding an index could reorder the
// incidents of one minute on a page.

#include <string>
#include <string_view>

namespace vantrel::jet {

// |sqlite_sql| with ", <first table of FROM>.rowid" added at the end of its ORDER BY. Left as
// it is: a statement without ORDER BY, a SELECT DISTINCT, a grouped or compound statement,
// one whose first FROM item is not a table. Only the outermost statement is changed.
std::string WithStorageOrderTies(std::string_view sqlite_sql);

}  // namespace vantrel::jet
