#pragma once
// The text between the # signs of a Jet date literal.

#include <optional>
#include <string_view>

#include "common/date_time.h"

namespace vantrel::jet {

// Accepts m/d/yyyy, m-d-yyyy, yyyy-m-d or yyyy/m/d, optionally followed by h:mm or h:mm:ss
// and AM/PM; or a time alone (on 1899-12-30). Two-digit years 00..29 are 2000..2029, 30..99
// 1930..1999. Blanks around the parts are allowed.
std::optional<DateTime> ParseJetDateLiteral(std::string_view text);

}  // namespace vantrel::jet
