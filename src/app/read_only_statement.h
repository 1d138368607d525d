#pragma once
// Whether a Jet SQL statement only reads: vantrel-query runs it on a copy of the database,
// so a statement that changes data would seem to succeed and change nothing.

#include <string>
#include <string_view>

namespace vantrel::app {

// Empty when |sql| is one statement that only reads (SELECT or TRANSFORM, and no
// SELECT ... INTO); else why it is refused. Words inside quotes, brackets
// and #dates# are not looked at.
std::string WhyNotReadOnly(std::string_view sql);

}  // namespace vantrel::app
