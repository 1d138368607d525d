#pragma once
// What the log says for a status text of the window. The window's texts are short
// ("Handling 5"); an administrator reading the log needs to know which pages are being
// built, and does not need every step of a slot's progress.

#include <optional>
#include <string>

namespace vantrel::console {

// The log line for the status text |status|; nullopt for progress that the log leaves out
// (a month of slot 5, the end of one slot, "Finishing..."). A text it does not know is
// logged as it is.
std::optional<std::string> LogTextOfStatus(const std::string& status);

}  // namespace vantrel::console
