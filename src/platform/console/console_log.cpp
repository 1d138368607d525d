#include "platform/console/console_log.h"

#include "common/date_time.h"
#include "common/number_text.h"
#include "common/visible_text.h"

namespace vantrel::console {
namespace {

// A line stays well below what a log reader splits: the journal cuts a longer line into
// entries of their own (at 48 KiB by default) and reads each piece's priority prefix anew,
// so text quoted from the database could forge an entry of any priority. Making a text
// visible may make it four times longer.
constexpr std::size_t kMaxLoggedText = 4096;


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
  if (text.size() <= kMaxLoggedText) {
    line += VisibleText(text);
  } else {
    std::size_t end = kMaxLoggedText;  // not inside a character (at most three bytes back)
    for (int back = 0; back < 3 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80; ++back) --end;
    line += VisibleText(text.substr(0, end));
    line += " ... (" + IntText(static_cast<std::int64_t>(text.size() - end)) + " more bytes not logged)";
  }
  line += '\n';
  stream << line;
  stream.flush();
}

void ConsoleLog::Write(Severity severity, std::string_view text) { Put(severity, true, "", text); }

void ConsoleLog::Say(Severity severity, std::string_view text) {
  Put(severity, false, "vantrel: ", text);
}

}  // namespace vantrel::console
