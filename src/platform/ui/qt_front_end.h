#pragma once
// The Qt front end as main() sees it: no Qt header here, so the program can choose between
// this window-and-tray front end and the console one at run time.

#include <functional>
#include <string_view>

#include "seams/event_pump.h"
#include "seams/view.h"

namespace vantrel {

// Builds the form on the window it is given and runs its start-up (which shows the window,
// adds the tray icon and hides the window again). The form it returns must stay alive until
// RunQtFrontEnd returns; the caller owns it. A start-up that cannot go on calls
// View::Quit(code) before returning.
using QtFormBuilder = std::function<FormEvents&(View& view, EventPump& pump)>;

// Asked four times a second while the event loop runs (also inside a busy cycle's event
// runs); true turns into a stop request, as the stop button does, followed by a tick of
// Timer1, so an idle program ends at once. For SIGINT and SIGTERM.
using QtStopPoll = std::function<bool()>;

// Creates the application (or uses the one that already exists), the window and the event
// pump, lets |build| make the form, then runs the event loop until View::Quit. Timer1 starts
// with its design settings (2000 ms, enabled) once the form exists. Returns the code given
// to Quit; when Quit came during |build|, returns it without entering the event loop.
// |argc| and |argv| are main's; Qt may take its own options out of them. |stop_poll| may be
// empty.
int RunQtFrontEnd(int& argc, char** argv, const QtFormBuilder& build,
                  const QtStopPoll& stop_poll = {});

// Whether a Qt window can be shown with these environment values (QT_QPA_PLATFORM, DISPLAY,
// WAYLAND_DISPLAY; empty when unset). Without any of them Qt would abort at start-up, so
// main falls back to the console front end.
bool QtCanShowWindow(std::string_view qt_qpa_platform, std::string_view display,
                     std::string_view wayland_display);

// Whether Qt can open the display those values name. Qt ends the process when it cannot (a
// stale DISPLAY, an X server that refuses this user, a missing platform plugin), so the
// trial runs in a child process, silenced, for at most |limit_ms|. |program| is argv[0].
// Call it while the program has one thread only, and before it holds anything a child
// process would share (the instance lock).
bool QtDisplayOpens(const char* program, int limit_ms = 10000);

}  // namespace vantrel
