#pragma once
// The console front end: the form's View for --headless runs and machines without a display.
// Every change of the status text and the tray tip is printed as one line with the local time
// ("2026-12-31 14:05:09 status: Handling 2"); Timer1 is fired by real time; SIGINT and SIGTERM
// act as the stop button.

#include <chrono>
#include <ostream>
#include <string>

#include "common/clock.h"
#include "common/event_pump.h"
#include "shell/view.h"

namespace vantrel::console {

class ConsoleView : public View {
 public:
  ConsoleView(std::ostream& out, const Clock& clock) : out_(out), clock_(clock) {}

  void SetStatus(const std::string& text) override;
  void SetLocalCaption(const std::string& text) override;
  void SetCaption(const std::string& text) override;
  void SetIcon(TrayIconKind) override {}
  void SetTrayTip(const std::string& tip) override;
  void AddTrayIcon() override {}
  void RemoveTrayIcon() override {}
  // A console program has no window to show: it counts as living in the tray, so the tray
  // tips are printed.
  bool IsMinimized() const override { return true; }
  void ShowWindow() override {}
  void HideWindow() override {}
  void ShowStopPending() override;
  void SetTimerInterval(int milliseconds) override;
  void SetTimerEnabled(bool enabled) override;
  void Quit(int exit_code) override;

  bool QuitRequested() const { return quit_; }
  int ExitCode() const { return exit_code_; }
  bool TimerEnabled() const { return timer_enabled_; }
  // When the timer fires next (steady time); meaningful while it is enabled.
  std::chrono::steady_clock::time_point NextTick() const { return next_tick_; }
  // Restarts the interval after a tick, as a timer does.
  void TimerFired() { Restart(); }

 private:
  void Line(const char* kind, const std::string& text);
  void Restart();

  std::ostream& out_;
  const Clock& clock_;
  std::string status_;
  std::string tip_;
  std::string caption_;
  std::string local_caption_;
  int interval_ms_ = 2000;
  bool timer_enabled_ = false;
  std::chrono::steady_clock::time_point next_tick_{};
  bool quit_ = false;
  int exit_code_ = 0;
};

// SIGINT and SIGTERM turned into stop requests without a signal handler: the two signals are
// blocked in the process (call BlockStopSignals() in main before any thread starts) and
// taken off the pending set here.
void BlockStopSignals();
// Waits up to |timeout| for SIGINT or SIGTERM; true when one arrived.
bool WaitForStopSignal(std::chrono::milliseconds timeout);

// The event pump of the console: a pending stop signal becomes FormEvents::RequestStop.
class ConsoleEventPump : public EventPump {
 public:
  void Attach(FormEvents* form) { form_ = form; }
  void DoEvents() override;

 private:
  FormEvents* form_ = nullptr;
};

// Runs the loop until the form asks to quit: fires Timer1 when it is due and turns stop
// signals into RequestStop. Returns the exit code given to Quit.
int RunConsoleLoop(ConsoleView& view, FormEvents& form);

}  // namespace vantrel::console
