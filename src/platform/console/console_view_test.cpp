#include "platform/console/console_view.h"
#include "platform/console/steady_clock.h"

#include <map>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

namespace vantrel::console {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using std::chrono::seconds;

TEST(ConsoleView, LogsWhatIsUpdatedAndEachProblemOnce) {
  std::ostringstream out, err;
  FixedClock clock(DateTime{2026, 12, 31, 14, 5, 9});
  ConsoleLog log(out, err, clock, {});
  SteadyClock steady;
  ConsoleView view(log, steady);
  view.SetCaption("Vantrel 1.0.0");
  view.SetTrayTip("Vantrel Is Running");
  view.SetLocalCaption("View At: http://www.example.org/vantrel?Vantrel=ABC");
  view.SetStatus("Connecting...");
  view.SetStatus("Connecting...");
  view.SetTrayTip("Vantrel Is Updating #2");
  clock.AdvanceSeconds(61);
  view.SetStatus("Handling 2");
  // The form reports a problem, then shows it, and shows it again at the end of the cycle.
  view.Report(Severity::kError, "Slot 2 failed: no such table");
  view.SetStatus("Slot 2 failed: no such table");
  // A warning, the same way, its status line with a "Warning: " before it.
  view.Report(Severity::kWarning, "WebR is on but no feed server is set");
  view.SetStatus("Warning: WebR is on but no feed server is set");
  view.SetStatus("Handling 5");
  view.SetStatus("Handling 5 Month 1");
  view.SetStatus("Ready");
  view.SetStatus("Slot 2 failed: no such table (and 1 more)");
  view.ShowStopPending();
  EXPECT_EQ(
      "2026-12-31 14:05:09 View At: http://www.example.org/vantrel?Vantrel=ABC\n"
      "2026-12-31 14:05:09 Update cycle started: connecting to the servers\n"
      "2026-12-31 14:06:10 Updating the recent incidents page (slot 2)\n"
      "2026-12-31 14:06:10 Updating the twelve month pages (slot 5)\n"
      "2026-12-31 14:06:10 Stop requested: Vantrel ends at the next safe point\n",
      out.str());
  EXPECT_EQ("2026-12-31 14:06:10 error: Slot 2 failed: no such table\n"
            "2026-12-31 14:06:10 warning: WebR is on but no feed server is set\n",
            err.str());

  // The next cycle fails the same way: the form does not report it again, and the status
  // line does not bring it back into the log either.
  const std::string out_before = out.str();
  const std::string err_before = err.str();
  view.SetStatus("Connecting...");
  view.SetStatus("Slot 2 failed: no such table");
  EXPECT_EQ(out_before + "2026-12-31 14:06:10 Update cycle started: connecting to the servers\n", out.str());
  EXPECT_EQ(err_before, err.str());
}

// Time as the loop sees it, to the nanosecond. The wait sleeps the time it is given, but as
// a coarse kernel timer would, wakes up to |early| before the end, and delivers the signals
// scheduled for a moment inside the wait at that moment.
class FakeTime final : public MonotonicClock {
 public:
  nanoseconds Now() const override { return now_; }
  void Advance(nanoseconds d) { now_ += d; }
  ConsoleSignal Wait(nanoseconds timeout) {
    ++waits;
    const nanoseconds end = now_ + timeout;
    if (!signals.empty() && signals.begin()->first <= end) {
      now_ = std::max(now_, signals.begin()->first);
      const ConsoleSignal s = signals.begin()->second;
      signals.erase(signals.begin());
      return s;
    }
    now_ = timeout > early ? end - early : end;
    return ConsoleSignal::kNone;
  }
  nanoseconds early{0};
  std::map<nanoseconds, ConsoleSignal> signals;
  long waits = 0;

 private:
  nanoseconds now_{1'234'567'891};  // not on a millisecond
};

// Ticks as the form does: every tick sets 15000 ms; every |cycle_every|-th tick runs a cycle
// with the timer off. Quits at the first tick after |end|, or at a tick after a stop request.
class TickingForm final : public FormEvents {
 public:
  TickingForm(ConsoleView& view, FakeTime& time) : view_(view), time_(time) {}
  void Timer1_Timer() override {
    view_.SetTimerInterval(15000);
    ticks.push_back(time_.Now());
    if (exit_requested || time_.Now() >= end) {
      view_.Quit(0);
      return;
    }
    time_.Advance(nanoseconds(370'123));  // the countdown pass
    if (cycle_every > 0 && ticks.size() % cycle_every == 0) {
      view_.SetTimerEnabled(false);
      time_.Advance(cycle_length);
      cycle_ends[ticks.size() - 1] = time_.Now();
      view_.SetTimerEnabled(true);
    }
  }
  void RequestStop() override { exit_requested = true; }

  std::vector<nanoseconds> ticks;
  std::map<std::size_t, nanoseconds> cycle_ends;  // tick index -> end of its cycle
  std::size_t cycle_every = 0;
  nanoseconds cycle_length{0};
  nanoseconds end{0};
  bool exit_requested = false;

 private:
  ConsoleView& view_;
  FakeTime& time_;
};

struct LoopRun {
  std::vector<nanoseconds> ticks;
  std::map<std::size_t, nanoseconds> cycle_ends;
  nanoseconds start{0};
  nanoseconds end{0};
  std::vector<nanoseconds> reloads;
};

LoopRun RunFor(FakeTime& time, nanoseconds length, std::size_t cycle_every = 0,
               nanoseconds cycle_length = nanoseconds(0)) {
  std::ostringstream out, err;
  FixedClock wall(DateTime{2026, 1, 1, 0, 0, 0});
  ConsoleLog log(out, err, wall, {});
  ConsoleView view(log, time);
  TickingForm form(view, time);
  form.cycle_every = cycle_every;
  form.cycle_length = cycle_length;
  LoopRun run;
  run.start = time.Now();
  form.end = run.start + length;
  // Form_Load: Timer1 at its design interval, enabled.
  view.SetTimerInterval(2000);
  view.SetTimerEnabled(true);
  ConsoleLoopParts parts{time, [&](nanoseconds t) { return time.Wait(t); },
                         [&] { run.reloads.push_back(time.Now()); }};
  EXPECT_EQ(0, RunConsoleLoop(view, form, parts));
  run.ticks = form.ticks;
  run.cycle_ends = form.cycle_ends;
  run.end = time.Now();
  return run;
}

// Every tick comes exactly one period after the previous one, or after the end of the
// previous tick's cycle: never twice for one period, never drifting.
void ExpectExactPeriods(const LoopRun& run) {
  ASSERT_FALSE(run.ticks.empty());
  EXPECT_EQ(run.start + milliseconds(2000), run.ticks[0]);
  for (std::size_t i = 1; i < run.ticks.size(); ++i) {
    auto cycle = run.cycle_ends.find(i - 1);
    const nanoseconds from = cycle != run.cycle_ends.end() ? cycle->second : run.ticks[i - 1];
    ASSERT_EQ(from + seconds(15), run.ticks[i]) << "tick " << i;
  }
}

TEST(RunConsoleLoop, FiresTimer1ExactlyOncePerPeriodForADay) {
  struct Case {
    const char* name;
    nanoseconds early;
    std::size_t cycle_every;
    nanoseconds cycle_length;
    std::size_t want_ticks;
  };
  const Case kCases[] = {
      // 2 s to the first tick, then one every 15 s: 5760 ticks in 86,400 s.
      {"waits that end on time", nanoseconds(0), 0, nanoseconds(0), 5760},
      {"waits that end 0.7 ms early", nanoseconds(700'000), 0, nanoseconds(0), 5760},
      {"waits that end 1 ms early", milliseconds(1), 0, nanoseconds(0), 5760},
      {"a cycle of 41.3 s every 32 ticks", nanoseconds(700'000), 32, nanoseconds(41'300'456'789), 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    FakeTime time;
    time.early = c.early;
    const LoopRun run = RunFor(time, seconds(86400), c.cycle_every, c.cycle_length);
    ExpectExactPeriods(run);
    if (c.want_ticks != 0) {
      EXPECT_EQ(c.want_ticks + 1, run.ticks.size());  // + the quitting one
    }
    // The loop sleeps between ticks: at most a few waits per period.
    EXPECT_LT(time.waits, static_cast<long>(run.ticks.size()) * 40);
  }
}

TEST(RunConsoleLoop, AStopWhileIdleEndsAtOnceAndAReloadWaitsForNoTick) {
  FakeTime time;
  const nanoseconds start = time.Now();
  time.signals[start + seconds(40) + nanoseconds(123)] = ConsoleSignal::kReload;
  time.signals[start + seconds(100) + nanoseconds(456)] = ConsoleSignal::kStop;
  const LoopRun run = RunFor(time, seconds(3600));
  // Ticks at 2, 17, 32, 47, 62, 77, 92 s; the stop at 100 s ends the program right away.
  ASSERT_EQ(8u, run.ticks.size());
  EXPECT_EQ(start + seconds(100) + nanoseconds(456), run.ticks.back());
  EXPECT_EQ(run.ticks.back(), run.end);
  ASSERT_EQ(1u, run.reloads.size());
  EXPECT_EQ(start + seconds(40) + nanoseconds(123), run.reloads[0]);
  LoopRun before_stop = run;
  before_stop.ticks.pop_back();
  ExpectExactPeriods(before_stop);
}

}  // namespace
}  // namespace vantrel::console
