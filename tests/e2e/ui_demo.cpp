// vantrel-ui-demo: the window and tray icon driven by a small stand-in form, so the front
// end can be seen and tested on a desktop without a dispatch database. Each tick runs a fake
// cycle over a few slots with the working icon and "Vantrel Is Updating #n"; the stop
// button or the close box stops it at the next safe point, and it exits with 0.
//
//   vantrel-ui-demo [--slots N] [--slot-ms MS] [--tick-ms MS]
//
// Every change is printed as a line ("tip: Vantrel Is Idle"), the tip and the tray state
// read back from the tray icon.

#include <QElapsedTimer>
#include <QThread>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include "common/number_text.h"
#include "platform/ui/qt_front_end.h"
#include "platform/ui/qt_view.h"

namespace vantrel {
namespace {

struct DemoOptions {
  int slot_count = 3;
  int slot_ms = 800;
  int tick_ms = 3000;
};

class DemoForm final : public FormEvents {
 public:
  DemoForm(View& view, EventPump& pump, DemoOptions options)
      : view_(view), pump_(pump), qt_view_(dynamic_cast<QtView*>(&view)), options_(options) {}

  void Form_Load() {
    view_.ShowWindow();
    view_.SetTrayTip("Vantrel Is Running");
    view_.SetCaption("Vantrel 1.0.0");
    view_.SetLocalCaption("View At: http://www.example.org/vantrel");
    view_.AddTrayIcon();
    LogTray();
    view_.HideWindow();
  }

  void Timer1_Timer() override {
    view_.SetTimerInterval(options_.tick_ms);
    if (bBusy) return;
    if (bExit) {
      ExitOut();
      return;
    }
    view_.SetTimerEnabled(false);
    bBusy = true;
    ShowLab("Connecting...");
    for (int slot = 1; slot <= options_.slot_count; ++slot) {
      if (bExit) {
        ExitOut();
        return;
      }
      view_.SetIcon(TrayIconKind::kWorking);
      view_.SetTrayTip("Vantrel Is Updating #" + IntText(slot));
      LogTray();
      ShowLab("Handling " + IntText(slot));
      Work(options_.slot_ms);
    }
    view_.SetIcon(TrayIconKind::kIdle);
    view_.SetTrayTip("Vantrel Is Idle");
    LogTray();
    ShowLab("Ready...");
    bBusy = false;
    view_.SetTimerEnabled(true);
  }

  void RequestStop() override {
    if (bExit) return;
    bExit = true;
    std::cout << "stop: requested" << std::endl;
    view_.ShowStopPending();
    pump_.DoEvents();
    ShowLab("Finishing...");
  }

 private:
  void ShowLab(const std::string& text) {
    view_.SetStatus(text);
    std::cout << "status: " << text << std::endl;
    pump_.DoEvents();
  }

  // Stands in for a builder and its uploads: busy, but letting events run now and then.
  void Work(int milliseconds) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < milliseconds && !bExit) {
      QThread::msleep(20);
      pump_.DoEvents();
    }
  }

  void ExitOut() {
    std::cout << "exit: 0" << std::endl;
    view_.RemoveTrayIcon();
    view_.Quit(0);
  }

  void LogTray() {
    if (qt_view_ == nullptr) return;
    std::cout << "tip: " << qt_view_->TrayTip() << "\n"
              << "icon: "
              << (qt_view_->CurrentIcon() == TrayIconKind::kWorking ? "working" : "idle")
              << (qt_view_->TrayIconShown() ? " (tray icon shown)" : "") << std::endl;
  }

  View& view_;
  EventPump& pump_;
  QtView* qt_view_;
  DemoOptions options_;
  bool bBusy = false;
  bool bExit = false;
};

bool ParseOptions(int argc, char** argv, DemoOptions& options) {
  for (int i = 1; i < argc; ++i) {
    int* target = nullptr;
    if (std::strcmp(argv[i], "--slots") == 0) target = &options.slot_count;
    if (std::strcmp(argv[i], "--slot-ms") == 0) target = &options.slot_ms;
    if (std::strcmp(argv[i], "--tick-ms") == 0) target = &options.tick_ms;
    if (target == nullptr) continue;  // Qt's own options pass through
    if (i + 1 >= argc) return false;
    char* end = nullptr;
    const long value = std::strtol(argv[++i], &end, 10);
    if (*end != '\0' || value < 1 || value > 3600000) return false;
    *target = static_cast<int>(value);
  }
  return true;
}

}  // namespace
}  // namespace vantrel

int main(int argc, char** argv) {
  vantrel::DemoOptions options;
  if (!vantrel::ParseOptions(argc, argv, options)) {
    std::cerr << "usage: vantrel-ui-demo [--slots N] [--slot-ms MS] [--tick-ms MS]\n";
    return 2;
  }
  std::unique_ptr<vantrel::DemoForm> form;
  return vantrel::RunQtFrontEnd(
      argc, argv, [&](vantrel::View& view, vantrel::EventPump& pump) -> vantrel::FormEvents& {
        form = std::make_unique<vantrel::DemoForm>(view, pump, options);
        form->Form_Load();
        return *form;
      });
}
