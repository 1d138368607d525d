#include "platform/console/console_view.h"

#include "common/date_time.h"

namespace vantrel::console {

void ConsoleView::Line(const char* kind, const std::string& text) {
  out_ << FormatIso(clock_.Now()) << ' ' << kind << ": " << text << '\n';
  out_.flush();
}

void ConsoleView::SetStatus(const std::string& text) {
  if (text == status_) return;
  status_ = text;
  Line("status", text);
}

void ConsoleView::SetLocalCaption(const std::string& text) {
  if (text == local_caption_) return;
  local_caption_ = text;
  Line("site", text);
}

void ConsoleView::SetCaption(const std::string& text) {
  if (text == caption_) return;
  caption_ = text;
  Line("caption", text);
}

void ConsoleView::SetTrayTip(const std::string& tip) {
  if (tip == tip_) return;
  tip_ = tip;
  Line("tray", tip);
}

void ConsoleView::ShowStopPending() { Line("stop", "Waiting To Exit"); }

void ConsoleView::Restart() {
  next_tick_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(interval_ms_);
}

void ConsoleView::SetTimerInterval(int milliseconds) {
  if (milliseconds == interval_ms_) return;
  interval_ms_ = milliseconds;
  Restart();
}

void ConsoleView::SetTimerEnabled(bool enabled) {
  if (enabled && !timer_enabled_) Restart();
  timer_enabled_ = enabled;
}

void ConsoleView::Quit(int exit_code) {
  if (quit_) return;
  quit_ = true;
  exit_code_ = exit_code;
}

void ConsoleEventPump::DoEvents() {
  if (form_ != nullptr && WaitForStopSignal(std::chrono::milliseconds(0))) form_->RequestStop();
}

int RunConsoleLoop(ConsoleView& view, FormEvents& form) {
  using std::chrono::steady_clock;
  // Waits are cut into short pieces so a changed timer is noticed; a stop signal ends a wait
  // at once.
  constexpr auto kLongestWait = std::chrono::milliseconds(1000);
  while (!view.QuitRequested()) {
    auto wait = kLongestWait;
    if (view.TimerEnabled()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(view.NextTick() - steady_clock::now());
      if (left.count() <= 0) {
        form.Timer1_Timer();
        // An interval set during the tick has restarted the timer already; otherwise the
        // next interval counts from the end of this tick.
        if (view.NextTick() <= steady_clock::now()) view.TimerFired();
        continue;
      }
      wait = std::min(wait, left);
    }
    if (WaitForStopSignal(wait)) form.RequestStop();
  }
  return view.ExitCode();
}

}  // namespace vantrel::console
