#pragma once
// What the update service shows and how its front end (the Qt window with its tray icon, or
// the console) reaches back into it. The shell knows nothing else of the front end: the
// real views are QtView (the window) and console::ConsoleView.

#include <string>

namespace vantrel {

// kFailed: idle after a cycle that did not build and send everything.
enum class TrayIconKind { kIdle, kWorking, kFailed };

// How much a report matters to whoever reads the program's log.
enum class Severity { kError, kWarning, kInfo };

// Calls from the front end into the form. All on the one UI thread.
class FormEvents {
 public:
  virtual ~FormEvents() = default;
  // Timer1 fired.
  virtual void Timer1_Timer() = 0;
  // The stop button, the close box, SIGINT or SIGTERM: a stop request.
  virtual void RequestStop() = 0;
};

class View {
 public:
  virtual ~View() = default;

  // labStat's caption; the caller lets events run afterwards (ShowLab).
  virtual void SetStatus(const std::string& text) = 0;
  // labLocal's caption (the public viewing address).
  virtual void SetLocalCaption(const std::string& text) = 0;
  // The window caption.
  virtual void SetCaption(const std::string& text) = 0;
  // Window icon and tray icon picture.
  virtual void SetIcon(TrayIconKind icon) = 0;
  // The tray tip, without padding.
  virtual void SetTrayTip(const std::string& tip) = 0;
  virtual void AddTrayIcon() = 0;
  virtual void RemoveTrayIcon() = 0;
  // Whether the window is minimised (in the tray).
  virtual bool IsMinimized() const = 0;
  virtual void ShowWindow() = 0;
  virtual void HideWindow() = 0;
  // cmdStop disabled, caption "Waiting To Exit".
  virtual void ShowStopPending() = 0;
  // One line for the program's log (the console, the journal), reported once when it
  // happens; the window shows problems on its status line instead and ignores this.
  virtual void Report(Severity severity, const std::string& text) {
    (void)severity;
    (void)text;
  }

  // Timer1.
  virtual void SetTimerInterval(int milliseconds) = 0;
  virtual void SetTimerEnabled(bool enabled) = 0;

  // Ends the event loop with |exit_code| once the current handler returns; no further timer
  // event reaches the form.
  virtual void Quit(int exit_code) = 0;
};

}  // namespace vantrel
