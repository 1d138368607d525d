// Slots built ahead on other threads come out as slots built in turn on the form's thread:
// the same status lines, uploads, messages, failures and countdowns, whatever their
// uploads and builders do.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <thread>

#include "common/number_text.h"
#include "support/form_rig.h"

namespace vantrel::shell {
namespace {

using namespace test_support;

struct Case {
  const char* what;
  std::set<std::string> fail_upload;
  std::int32_t error_at = 0;  // the slot whose builder fails after its first page
  std::int32_t throw_at = 0;  // the slot whose builder throws after its first page
  std::string stop_at;        // the upload at which the stop button is pressed
};

// What a tick shows and does, as the rig recorded it.
struct Seen {
  std::vector<std::string> view;
  std::vector<std::string> reports;
  std::vector<std::string> ftp;
  std::vector<std::string> problems;
  std::vector<std::int32_t> handled;
  std::vector<std::int32_t> countdown;
  bool exited = false;
  bool other_threads = false;  // a builder ran on a thread that was not the tick's
};

// Each slot's builder reads the database, shows a line of what it read and sends two
// pages; slot 2 sends the background picture between them, as slot 1 does.
Seen Tick(const Case& c, bool alongside, bool backwards = false) {
  FormRig rig;
  rig.Load();
  rig.dispatcher.alongside = alongside;
  rig.dispatcher.backwards = backwards;
  rig.ftp.fail_upload = c.fail_upload;
  const auto tick_thread = std::this_thread::get_id();
  std::atomic<bool> other_threads{false};
  rig.dispatcher.action = [&](SiteHost& host, std::int32_t slot) -> Status {
    if (std::this_thread::get_id() != tick_thread) other_threads = true;
    const std::string n = IntText(slot);
    host.ShowLab("building " + n);
    auto rows = host.Db().Query("SELECT Describe FROM IncidentType ORDER BY IncidentTypeID");
    if (!rows.ok()) return rows.status();
    std::string types;
    for (auto& r = *rows.value(); !r.EndOfFile(); r.MoveNext()) types += r.Text("Describe").value() + " ";
    host.State().lRows = slot;  // the slot's own table
    host.ShowLab("slot " + n + " types " + types);
    VANTREL_RETURN_IF_ERROR(host.SendFile("p" + n + "a"));
    if (slot == c.error_at) return Status(ErrorCode::kInvalidInput, "slot " + n + " cannot be built");
    if (slot == c.throw_at) throw std::runtime_error("slot " + n + " threw");
    if (slot == 2) {
      Status picture = host.SendFile("back");
      if (picture.code() == ErrorCode::kStopped) return picture;
    }
    if (host.State().lRows != slot) return Status(ErrorCode::kInternal, "another slot wrote slot " + n + "'s table");
    return host.SendFile("p" + n + "b");
  };
  if (!c.stop_at.empty())
    rig.ftp.on_note = [&](const std::string& entry) {
      if (entry == c.stop_at) rig.form->RequestStop();
    };
  const std::size_t view_from = rig.view.log.size();
  const std::size_t reports_from = rig.view.reports.size();
  const std::size_t ftp_from = rig.ftp.log.size();
  rig.Ticks(1);
  Seen seen;
  seen.view.assign(rig.view.log.begin() + static_cast<std::ptrdiff_t>(view_from), rig.view.log.end());
  seen.reports.assign(rig.view.reports.begin() + static_cast<std::ptrdiff_t>(reports_from), rig.view.reports.end());
  seen.ftp.assign(rig.ftp.log.begin() + static_cast<std::ptrdiff_t>(ftp_from), rig.ftp.log.end());
  seen.problems = rig.form->LastCycle().problems;
  seen.handled = rig.form->LastCycle().handled;
  seen.countdown.assign(rig.form->Slots.lCountdown.begin(), rig.form->Slots.lCountdown.end());
  seen.exited = rig.form->Exited();
  seen.other_threads = other_threads;
  return seen;
}

TEST(SlotsAhead, EachSlotComesOutAsWhenBuiltInTurn) {
  const Case kCases[] = {
      {"every page goes up", {}, 0, 0, ""},
      {"a page neither server takes ends its slot", {"KXABCp4a.htm"}, 0, 0, ""},
      {"a page one server refuses fails its slot at its end", {"web.example KXABCp3a.htm"}, 0, 0, ""},
      {"a refused background picture fails no slot", {"KXABCback.gif"}, 0, 0, ""},
      {"a builder that fails", {}, 3, 0, ""},
      {"a builder that throws ends the cycle", {}, 0, 5, ""},
      {"the stop button during an upload", {}, 0, 0, "upload feed.example KXABCp4a.htm"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const Seen in_turn = Tick(c, false);
    EXPECT_FALSE(in_turn.other_threads);
    // Begun in slot order, and last first: taken in slot order all the same.
    for (const bool backwards : {false, true}) {
      SCOPED_TRACE(backwards ? "begun last first" : "begun in order");
      const Seen ahead = Tick(c, true, backwards);
      EXPECT_TRUE(ahead.other_threads);
      EXPECT_EQ(in_turn.view, ahead.view);
      EXPECT_EQ(in_turn.reports, ahead.reports);
      EXPECT_EQ(in_turn.ftp, ahead.ftp);
      EXPECT_EQ(in_turn.problems, ahead.problems);
      EXPECT_EQ(in_turn.handled, ahead.handled);
      EXPECT_EQ(in_turn.countdown, ahead.countdown);
      EXPECT_EQ(in_turn.exited, ahead.exited);
      // The builders ran and read the database, on this thread and on the others.
      const char* read = "status: slot 1 types Medical Fire ";
      EXPECT_NE(ahead.view.end(), std::find(ahead.view.begin(), ahead.view.end(), read));
    }
  }
}

}  // namespace
}  // namespace vantrel::shell
