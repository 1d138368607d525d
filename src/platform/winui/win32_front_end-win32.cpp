#include <windows.h>

#include "platform/winui/win32_event_pump.h"
#include "platform/winui/win32_front_end.h"
#include "platform/winui/win32_view.h"

namespace vantrel::winui {
namespace {
constexpr int kStopPollMilliseconds = 250;
}  // namespace

std::optional<int> RunWin32FrontEnd(const FormBuilder& build, const StopPoll& stop_poll) {
  Win32View view;
  if (!view.Created()) return std::nullopt;
  Win32EventPump pump;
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

}  // namespace vantrel::winui
