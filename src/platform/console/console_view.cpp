#include "platform/console/console_view.h"

#include <algorithm>
#include <string_view>

#include "platform/console/status_log_text.h"

namespace vantrel::console {

void ConsoleView::SetStatus(const std::string& text) {
  if (text == status_) return;
  status_ = text;
  // A reported problem or warning, shown again on the status line ("Warning: " + it).
  constexpr std::string_view kWarning = "Warning: ";
  const std::string_view shown =
      text.rfind(kWarning, 0) == 0 ? std::string_view(text).substr(kWarning.size()) : std::string_view(text);
  for (const std::string& problem : reported_)
    if (shown.rfind(problem, 0) == 0) return;
  if (auto line = LogTextOfStatus(text)) log_.Write(Severity::kInfo, *line);
}

void ConsoleView::SetLocalCaption(const std::string& text) {
  if (text == local_caption_) return;
  local_caption_ = text;
  log_.Write(Severity::kInfo, text);
}

void ConsoleView::ShowStopPending() {
  log_.Write(Severity::kInfo, "Stop requested: Vantrel ends at the next safe point");
}

void ConsoleView::Report(Severity severity, const std::string& text) {
  log_.Write(severity, text);
  // The form keeps reporting a lasting problem only once; the status line shows it again at
  // every retry. The latest few are enough to know it.
  constexpr std::size_t kRemembered = 32;
  if (reported_.size() == kRemembered) reported_.erase(reported_.begin());
  reported_.push_back(text);
}

void ConsoleView::Restart() {
  next_tick_ = clock_.Now() + std::chrono::milliseconds(interval_ms_);
  ++starts_;
}

void ConsoleView::SetTimerInterval(int milliseconds) {
  milliseconds = std::max(milliseconds, 0);
  if (milliseconds == interval_ms_) return;
  interval_ms_ = milliseconds;
  Restart();
}

void ConsoleView::SetTimerEnabled(bool enabled) {
  if (enabled && !timer_enabled_) Restart();
  timer_enabled_ = enabled;
}

void ConsoleView::TimerFired() {
  const std::chrono::nanoseconds period = std::chrono::milliseconds(std::max(interval_ms_, 1));
  const auto now = clock_.Now();
  if (next_tick_ > now) return;
  next_tick_ += period * ((now - next_tick_) / period + 1);
}

void ConsoleView::Quit(int exit_code) {
  if (quit_) return;
  quit_ = true;
  exit_code_ = exit_code;
}

void ConsoleEventPump::DoEvents() {
  if (form_ == nullptr || !pacer_.Due()) return;
  if (WaitForStopSignal(std::chrono::milliseconds(0))) form_->RequestStop();
}

int RunConsoleLoop(ConsoleView& view, FormEvents& form, const ConsoleLoopParts& parts) {
  // Waits are cut into pieces of at most a second, so a timer changed from outside the loop
  // is still noticed.
  constexpr std::chrono::nanoseconds kLongestWait = std::chrono::seconds(1);
  while (!view.QuitRequested()) {
    std::chrono::nanoseconds wait = kLongestWait;
    if (view.TimerEnabled()) {
      const auto left = view.NextTick() - parts.clock.Now();
      if (left <= std::chrono::nanoseconds::zero()) {
        const unsigned starts = view.TimerStarts();
        form.Timer1_Timer();
        if (view.TimerEnabled() && view.TimerStarts() == starts) view.TimerFired();
        continue;
      }
      wait = std::min(wait, left);
    }
    switch (parts.wait(wait)) {
      case ConsoleSignal::kStop:
        form.RequestStop();
        if (!view.QuitRequested()) form.Timer1_Timer();
        break;
      case ConsoleSignal::kReload:
        if (parts.reload) parts.reload();
        break;
      case ConsoleSignal::kNone:
        break;
    }
  }
  return view.ExitCode();
}

}  // namespace vantrel::console
