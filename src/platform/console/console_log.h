#pragma once
// The program's log on standard output (information) and standard error (warnings and
// errors). On a terminal or in a file each line starts with the local time
// ("2026-12-31 14:05:09 Update cycle finished"); on a stream of the systemd journal it starts
// with the journal's priority prefix instead ("<6>", "<4>warning: ", "<3>error: "), as the
// journal adds its own time. Every text is written through VisibleText, so what came from
// the dispatch database or a settings file cannot steer a terminal or forge a line.

#include <ostream>
#include <string>
#include <string_view>

#include "seams/clock.h"
#include "seams/view.h"

namespace vantrel::console {

// Which of the two streams are connected to the journal.
struct JournalStreams {
  bool out = false;
  bool err = false;
};

// |journal_stream| is $JOURNAL_STREAM ("DEVICE:INODE", empty when unset): a stream is the
// journal's when its file descriptor is that very socket, so a program started from a
// service but writing into a file keeps its timestamps.
JournalStreams FindJournalStreams(std::string_view journal_stream, int out_fd, int err_fd);

class ConsoleLog {
 public:
  ConsoleLog(std::ostream& out, std::ostream& err, const Clock& clock, JournalStreams journal)
      : out_(out), err_(err), clock_(clock), journal_(journal) {}

  // A line of the running program.
  void Write(Severity severity, std::string_view text);
  // A message of the program before it runs or about its command line, without the time:
  // "vantrel: text" ("vantrel: warning: text"); on the journal with its priority prefix.
  void Say(Severity severity, std::string_view text);

 private:
  void Put(Severity severity, bool timed, std::string_view lead, std::string_view text);

  std::ostream& out_;
  std::ostream& err_;
  const Clock& clock_;
  JournalStreams journal_;
};

}  // namespace vantrel::console
