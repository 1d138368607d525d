#include "platform/console/console_log.h"

#include "common/date_time.h"
#include "common/visible_text.h"

namespace vantrel::console {
namespace {

const char* Priority(Severity severity) {
  switch (severity) {
    case Severity::kError: return "<3>";
    case Severity::kWarning: return "<4>";
    case Severity::kInfo: break;
  }
  return "<6>";
}

const char* Word(Severity severity) {
  switch (severity) {
    case Severity::kError: return "error: ";
    case Severity::kWarning: return "warning: ";
    case Severity::kInfo: break;
  }
  return "";
}

}  // namespace

void ConsoleLog::Put(Severity severity, bool timed, std::string_view lead, std::string_view text) {
  const bool to_err = severity != Severity::kInfo;
  std::ostream& stream = to_err ? err_ : out_;
  std::string line;
  if (to_err ? journal_.err : journal_.out) {
    line = Priority(severity);
  } else if (timed) {
    line = FormatIso(clock_.Now()) + " ";
  }
  line += lead;
  line += Word(severity);
  line += VisibleText(text);
  line += '\n';
  stream << line;
  stream.flush();
}

void ConsoleLog::Write(Severity severity, std::string_view text) { Put(severity, true, "", text); }

void ConsoleLog::Say(Severity severity, std::string_view text) {
  Put(severity, false, "vantrel: ", text);
}

}  // namespace vantrel::console
