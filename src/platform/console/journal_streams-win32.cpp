#include "platform/console/console_log.h"

namespace vantrel::console {

// Windows has no journal to write to: every line carries its time.
JournalStreams FindJournalStreams(std::string_view, int, int) { return {}; }

}  // namespace vantrel::console
