#pragma once
// The window's View with what it shows also written to the program's log, so a windowed run
// started from a terminal or a service manager leaves the same record as a headless one.

#include "platform/console/console_view.h"
#include "seams/view.h"

namespace vantrel::app {

class EchoView : public View {
 public:
  EchoView(View& window, console::ConsoleView& echo) : window_(window), echo_(echo) {}

  void SetStatus(const std::string& text) override {
    window_.SetStatus(text);
    echo_.SetStatus(text);
  }
  void SetLocalCaption(const std::string& text) override {
    window_.SetLocalCaption(text);
    echo_.SetLocalCaption(text);
  }
  void SetCaption(const std::string& text) override {
    window_.SetCaption(text);
    echo_.SetCaption(text);
  }
  void SetIcon(TrayIconKind icon) override { window_.SetIcon(icon); }
  void Report(Severity severity, const std::string& text) override {
    window_.Report(severity, text);
    echo_.Report(severity, text);
  }
  void SetTrayTip(const std::string& tip) override {
    window_.SetTrayTip(tip);
    echo_.SetTrayTip(tip);
  }
  void AddTrayIcon() override { window_.AddTrayIcon(); }
  void RemoveTrayIcon() override { window_.RemoveTrayIcon(); }
  bool IsMinimized() const override { return window_.IsMinimized(); }
  void ShowWindow() override { window_.ShowWindow(); }
  void HideWindow() override { window_.HideWindow(); }
  void ShowStopPending() override {
    window_.ShowStopPending();
    echo_.ShowStopPending();
  }
  void SetTimerInterval(int milliseconds) override { window_.SetTimerInterval(milliseconds); }
  void SetTimerEnabled(bool enabled) override { window_.SetTimerEnabled(enabled); }
  void Quit(int exit_code) override { window_.Quit(exit_code); }

 private:
  View& window_;
  console::ConsoleView& echo_;
};

}  // namespace vantrel::app
