#pragma once
// The console front end: the form's View for --headless runs and machines without a display.
// What the form shows becomes lines of the program's log (ConsoleLog): what is being
// updated, the viewing address, every problem once. Timer1 runs on a monotonic clock;
// SIGINT and SIGTERM act as the stop button and SIGHUP asks for the settings to be re-read.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "common/paced_event_pump.h"
#include "platform/console/console_log.h"
#include "seams/event_pump.h"
#include "seams/monotonic_clock.h"
#include "seams/view.h"

namespace vantrel::console {

class ConsoleView : public View {
 public:
  ConsoleView(ConsoleLog& log, const MonotonicClock& clock) : log_(log), clock_(clock) {}

  // Logs the status as LogTextOfStatus words it, once per change; a status that repeats a
  // problem already reported is not logged again.
  void SetStatus(const std::string& text) override;
  void SetLocalCaption(const std::string& text) override;
  void SetCaption(const std::string&) override {}
  void SetIcon(TrayIconKind) override {}
  void SetTrayTip(const std::string&) override {}
  void AddTrayIcon() override {}
  void RemoveTrayIcon() override {}
  // A console program has no window to show: it counts as living in the tray.
  bool IsMinimized() const override { return true; }
  void ShowWindow() override {}
  void HideWindow() override {}
  void ShowStopPending() override;
  void Report(Severity severity, const std::string& text) override;
  // Setting the interval it already has leaves a running timer's period alone, as the tick
  // sets 15000 ms every time; a new interval, or enabling a disabled timer, starts it over.
  void SetTimerInterval(int milliseconds) override;
  void SetTimerEnabled(bool enabled) override;
  void Quit(int exit_code) override;

  bool QuitRequested() const { return quit_; }
  int ExitCode() const { return exit_code_; }
  bool TimerEnabled() const { return timer_enabled_; }
  // When the timer fires next, on the monotonic clock; meaningful while it is enabled.
  std::chrono::nanoseconds NextTick() const { return next_tick_; }
  // Changes each time the timer starts over.
  unsigned TimerStarts() const { return starts_; }
  // After a tick that did not start the timer over: the next tick is one period after the
  // one that fired (whole periods later when the tick ran past them), so ticks never drift.
  void TimerFired();

 private:
  void Restart();

  ConsoleLog& log_;
  const MonotonicClock& clock_;
  std::string status_;
  std::string local_caption_;
  // Problems reported lately: the status line repeats them.
  std::vector<std::string> reported_;
  int interval_ms_ = 2000;
  bool timer_enabled_ = false;
  std::chrono::nanoseconds next_tick_{};
  unsigned starts_ = 0;
  bool quit_ = false;
  int exit_code_ = 0;
};

// SIGINT, SIGTERM and SIGHUP turned into requests without a signal handler: the signals are
// blocked in the whole process from its first instruction on (early_signals-posix.cpp; call
// BlockStopSignals() too where that file is not linked, before any thread starts) and taken
// off the pending set here.
void BlockStopSignals();

enum class ConsoleSignal { kNone, kStop, kReload };
// Waits up to |timeout| for SIGINT or SIGTERM (kStop) or, when |reload_too|, SIGHUP
// (kReload). A stop wins over a reload pending at the same time.
ConsoleSignal WaitForSignal(std::chrono::nanoseconds timeout, bool reload_too);
// Waits up to |timeout| for SIGINT or SIGTERM; true when one arrived. SIGHUP stays pending.
bool WaitForStopSignal(std::chrono::milliseconds timeout);

// The event pump of the console: a pending stop signal becomes FormEvents::RequestStop.
// SIGHUP waits for the loop, where the program is idle. A busy cycle pumps once for every row
// it writes and each look for a signal is a system call, so the pump looks at most once per
// |every| of |clock|; a stop is still taken within that time.
class ConsoleEventPump : public EventPump {
 public:
  static constexpr std::chrono::milliseconds kLookEvery = PacedEventPump::kEvery;
  explicit ConsoleEventPump(const MonotonicClock& clock, std::chrono::nanoseconds every = kLookEvery)
      : pacer_(clock, every) {}
  void Attach(FormEvents* form) { form_ = form; }
  void DoEvents() override;

 private:
  Pacer pacer_;
  FormEvents* form_ = nullptr;
};

// What the console loop waits with, and what it does on SIGHUP.
struct ConsoleLoopParts {
  const MonotonicClock& clock;
  // Waits up to the time given for a signal (WaitForSignal with reload_too in the program).
  std::function<ConsoleSignal(std::chrono::nanoseconds)> wait;
  // Re-reads the settings; called between ticks only. May be empty.
  std::function<void()> reload;
};

// Runs until the form asks to quit: fires Timer1 each time it is due, exactly once per
// period. A stop signal is passed on as a stop request followed at once by a tick, so an
// idle program ends without waiting for the next period. Returns the exit code given to
// Quit.
int RunConsoleLoop(ConsoleView& view, FormEvents& form, const ConsoleLoopParts& parts);

}  // namespace vantrel::console
