#include <windows.h>

#include "platform/win32/wide_text.h"
#include "platform/winui/win32_event_pump.h"
#include "platform/winui/win32_front_end.h"
#include "platform/winui/win32_view.h"

namespace vantrel::winui {
namespace {
constexpr int kStopPollMilliseconds = 250;
}  // namespace

std::optional<int> RunWin32FrontEnd(const FormBuilder& build, const StopPoll& stop_poll,
                                    const FormTeardown& teardown) {
  Win32View view;
  if (!view.Created()) return std::nullopt;
  Win32EventPump pump;
  // Declared after the window and the pump, so it runs before they go.
  struct Teardown {
    const FormTeardown& run;
    ~Teardown() {
      if (run) run();
    }
  } const ending{teardown};
  FormEvents& form = build(view, pump);
  if (view.QuitRequested()) return view.ExitCode();
  view.AttachForm(form);
  if (stop_poll) {
    view.SetPoll(
        [&] {
          if (!stop_poll()) return;
          view.PassStopRequest();
          // A tick right away ends an idle program now; a busy cycle ignores it and ends at
          // its next safe point.
          if (!view.QuitRequested()) form.Timer1_Timer();
        },
        kStopPollMilliseconds);
  }
  MSG message;
  while (!view.QuitRequested() && ::GetMessageW(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  return view.ExitCode();
}

void ShowStartProblem(const std::string& text) {
  if (::GetConsoleWindow() != nullptr) return;
  const HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
  if (err != nullptr && err != INVALID_HANDLE_VALUE && ::GetFileType(err) != FILE_TYPE_UNKNOWN) return;
  ::MessageBoxW(nullptr, win32::WideFromUtf8(text).c_str(), L"Vantrel", MB_OK | MB_ICONERROR);
}

}  // namespace vantrel::winui
