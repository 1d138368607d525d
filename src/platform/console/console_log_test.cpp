/*
 * Checks the exact lines the console log writes and the stream each goes to, using a fixed clock
 * and string streams. The first three tests hand ConsoleLog its journal flags directly and cover
 * the prefixes, control characters in a text and the cutting of long texts. The last one checks
 * how FindJournalStreams works out those flags, using real file descriptors.
 */
#include "platform/console/console_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace vantrel::console {
namespace {

TEST(ConsoleLog, TimeOnATerminalPriorityOnTheJournal) {
  struct Case {
    const char* name;
    JournalStreams journal;
    Severity severity;
    // True goes through Say, which leaves out the time and puts "vantrel: " before the severity
    // word; false goes through Write.
    bool say;
    const char* want_out;
    const char* want_err;
  };
  // A journal flag counts only for the stream the severity selects: with just standard error on
  // the journal, an information line still starts with the time.
  const Case kCases[] = {
      {"status on a terminal", {}, Severity::kInfo, false, "2026-12-31 14:05:09 Update cycle finished\n", ""},
      {"warning on a terminal", {}, Severity::kWarning, false, "",
       "2026-12-31 14:05:09 warning: Update cycle finished\n"},
      {"error on a terminal", {}, Severity::kError, false, "", "2026-12-31 14:05:09 error: Update cycle finished\n"},
      {"status on the journal", {true, true}, Severity::kInfo, false, "<6>Update cycle finished\n", ""},
      {"warning on the journal", {true, true}, Severity::kWarning, false, "",
       "<4>warning: Update cycle finished\n"},
      {"error on the journal", {true, true}, Severity::kError, false, "", "<3>error: Update cycle finished\n"},
      {"only standard error on the journal", {false, true}, Severity::kInfo, false,
       "2026-12-31 14:05:09 Update cycle finished\n", ""},
      {"command line error", {}, Severity::kError, true, "", "vantrel: error: Update cycle finished\n"},
      {"command line error on the journal", {true, true}, Severity::kError, true, "",
       "<3>vantrel: error: Update cycle finished\n"},
  };
  FixedClock clock(DateTime{2026, 12, 31, 14, 5, 9});
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::ostringstream out, err;
    ConsoleLog log(out, err, clock, c.journal);
    if (c.say) {
      log.Say(c.severity, "Update cycle finished");
    } else {
      log.Write(c.severity, "Update cycle finished");
    }
    // Both streams are compared in each case, so a line sent to the wrong one, or to both, fails.
    EXPECT_EQ(c.want_out, out.str());
    EXPECT_EQ(c.want_err, err.str());
  }
}

TEST(ConsoleLog, DatabaseTextCannotSteerTheTerminal) {
  FixedClock clock(DateTime{2026, 1, 2, 3, 4, 5});
  std::ostringstream out, err;
  ConsoleLog log(out, err, clock, {});
  // ESC ] 0 ; up to BEL is the sequence that sets a terminal's window title; it must come out as
  // visible text.
  log.Write(Severity::kInfo, "View At: http://x/?Vantrel=\x1B]0;owned\x07");
  // Written raw, the line break would start a second line that looks like an entry with its own
  // time. Shown as a backslash and an n, it stays within the one error line.
  log.Write(Severity::kError, "Slot 2 failed: bad\n2026-01-02 03:04:05 Update cycle finished");
  EXPECT_EQ("2026-01-02 03:04:05 View At: http://x/?Vantrel=\\x1B]0;owned\\x07\n", out.str());
  EXPECT_EQ("2026-01-02 03:04:05 error: Slot 2 failed: bad\\n2026-01-02 03:04:05 Update cycle finished\n",
            err.str());
}

// The journal splits a line longer than 48 KiB into entries of their own, each read with a
// priority prefix of its own: database text far past that cannot place one.
TEST(ConsoleLog, AnOverlongTextIsCutShortOfWhatTheJournalSplits) {
  FixedClock clock(DateTime{2026, 1, 2, 3, 4, 5});
  std::ostringstream out, err;
  ConsoleLog log(out, err, clock, {true, true});
  // The cut falls inside the three bytes of an "\xE2\x82\xAC" (the euro sign).
  const std::string text = "refusing " + std::string(4094 - 9, 'a') + "\xE2\x82\xAC" +
                           std::string(49152, 'b') + "<2>FORGED";
  log.Write(Severity::kError, text);
  // "refusing " and 4085 letters make 4094 bytes, so the euro sign fills offsets 4094 to 4096 and
  // the limit of 4096 falls on its last byte. The cut steps back twice, to the sign's first byte,
  // and the bytes reported as not logged are counted from there.
  const std::string want = "<3>error: refusing " + std::string(4094 - 9, 'a') + " ... (" +
                           std::to_string(text.size() - 4094) + " more bytes not logged)\n";
  EXPECT_EQ(want, err.str());
  // Bytes that are no characters at all are cut where the limit falls.
  std::ostringstream bad_out, bad_err;
  ConsoleLog bad_log(bad_out, bad_err, clock, {true, true});
  bad_log.Write(Severity::kInfo, std::string(5000, '\x80'));
  // Each 0x80 looks like the inside of a character, so the cut steps back its full three bytes,
  // from 4096 to 4093. That leaves 3 bytes of prefix, 4093 bytes shown as four characters each,
  // and 5000 - 4093 = 907 bytes not logged.
  EXPECT_EQ(3 + 4 * 4093 + std::string(" ... (907 more bytes not logged)\n").size(), bad_out.str().size());
  std::ostringstream short_out, short_err;
  ConsoleLog short_log(short_out, short_err, clock, {true, true});
  // Exactly at the limit a text is still written whole, without the note on missing bytes.
  short_log.Write(Severity::kInfo, std::string(4096, 'c'));
  EXPECT_EQ("<6>" + std::string(4096, 'c') + "\n", short_out.str());
}

TEST(FindJournalStreams, MatchesOnlyTheStreamItNames) {
  test_support::TempDir dir("vantrel-journal");
  const std::string a = (dir.path() / "a").string();
  const int fd_a = ::open(a.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd_a, 0);
  // The other stream is a pipe, as a program's output often is.
  int pipe_fds[2];
  ASSERT_EQ(0, ::pipe(pipe_fds));
  const int fd_b = pipe_fds[1];
  struct stat st {};
  ASSERT_EQ(0, ::fstat(fd_a, &st));
  // An ordinary file takes the place of the journal's socket: the device and inode numbers are
  // what the variable names.
  const std::string id = std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);

  struct Case {
    std::string value;
    bool want_out;
    bool want_err;
  };
  // Only the whole pair may match. Another inode, a trailing character or a missing device number
  // must leave both streams off the journal, as must an empty value.
  const Case kCases[] = {
      {id, true, false},
      {"", false, false},
      {"garbage", false, false},
      {std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino + 1), false, false},
      {id + "x", false, false},
      {":" + std::to_string(st.st_ino), false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    const JournalStreams got = FindJournalStreams(c.value, fd_a, fd_b);
    EXPECT_EQ(c.want_out, got.out);
    EXPECT_EQ(c.want_err, got.err);
  }
  ::close(fd_a);
  ::close(pipe_fds[0]);
  ::close(pipe_fds[1]);
}

}  // namespace
}  // namespace vantrel::console
