// Ctrl+C, Ctrl+Break, closing the console, logging off and shutting down become stop
// requests. The console's control handler and a hidden window (the system tells a program
// that has windows about the end of a session by window messages only) set one event, which
// the console loop and the event pump take. These are the process's own notifications, so
// the event lives as long as the process.

#include <windows.h>

#include <thread>

#include "platform/console/console_view.h"

namespace vantrel::console {
namespace {

HANDLE StopEvent() {
  // Auto-reset: each request is taken once.
  static const HANDLE event = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
  return event;
}

// The process ends when a handler of a closing console or an ending session returns, or
// the system's time for it runs out: wait for the program to end on its own meanwhile.
void HoldOnWhileTheProgramEnds() { ::Sleep(20000); }

BOOL WINAPI OnConsoleControl(DWORD type) {
  ::SetEvent(StopEvent());
  switch (type) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      return TRUE;
    default:
      HoldOnWhileTheProgramEnds();
      return TRUE;
  }
}

LRESULT CALLBACK SessionWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      if (wparam) {
        ::SetEvent(StopEvent());
        HoldOnWhileTheProgramEnds();
      }
      return 0;
    default:
      return ::DefWindowProcW(window, message, wparam, lparam);
  }
}

// A hidden top-level window (a message-only window hears no session messages) on a thread
// of its own, as the console loop does not run window messages.
void WatchTheSession() {
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = SessionWindowProc;
  window_class.hInstance = ::GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"VantrelSessionWatch";
  ::RegisterClassW(&window_class);
  // No title: it is no window of the program's to look for.
  if (::CreateWindowExW(0, window_class.lpszClassName, nullptr, WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr,
                        window_class.hInstance, nullptr) == nullptr)
    return;
  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

}  // namespace

void BlockStopSignals() {
  static const bool watching = [] {
    StopEvent();
    std::thread(WatchTheSession).detach();
    return true;
  }();
  (void)watching;
  // Attaching to or making a console forgets the handlers: taken off and put on again, the
  // handler is there once, whatever happened meanwhile.
  ::SetConsoleCtrlHandler(OnConsoleControl, FALSE);
  ::SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

ConsoleSignal WaitForSignal(std::chrono::nanoseconds timeout, bool) {
  if (timeout < std::chrono::nanoseconds::zero()) timeout = std::chrono::nanoseconds::zero();
  // Rounded up, so a wait for a tick that is due in 0.3 ms does not come back early.
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(timeout).count();
  const DWORD wait = ms >= static_cast<long long>(INFINITE) ? INFINITE - 1 : static_cast<DWORD>(ms);
  return ::WaitForSingleObject(StopEvent(), wait) == WAIT_OBJECT_0 ? ConsoleSignal::kStop : ConsoleSignal::kNone;
}

bool WaitForStopSignal(std::chrono::milliseconds timeout) {
  return WaitForSignal(timeout, false) == ConsoleSignal::kStop;
}

}  // namespace vantrel::console
