#pragma once
// Text from the dispatch database or a settings file made safe for a terminal and a log:
// control characters cannot move the cursor, change colours or the window title, or start a
// line of their own.

#include <string>
#include <string_view>

namespace vantrel {

// |text| with every character a terminal would act on written as a visible escape:
// tab, line feed and carriage return as \t \n \r; the other C0 controls, DEL and bytes that
// are not UTF-8 as \xNN (ESC as \x1B); the C1 controls, the line and paragraph separators
// (which log viewers break lines at) and the bidirectional overrides and isolates as
// \uNNNN. Everything else, backslashes included, is kept as it is.
std::string VisibleText(std::string_view text);

}  // namespace vantrel
