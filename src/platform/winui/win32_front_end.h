#pragma once
// The Win32 window-and-tray front end as main() sees it, beside the console one.

#include <functional>
#include <optional>
#include <string>

#include "seams/event_pump.h"
#include "seams/view.h"

namespace vantrel::winui {

// Builds the form on the window it is given and runs its start-up. The form it returns must
// stay alive until RunWin32FrontEnd returns. A start-up that cannot go on calls
// View::Quit(code) before returning.
using FormBuilder = std::function<FormEvents&(View& view, EventPump& pump)>;

// Asked four times a second while the message loop runs (also inside a busy cycle's event
// runs); true turns into a stop request, as the stop button does, followed by a tick of
// Timer1, so an idle program ends at once. For Ctrl+C and the console's close box.
using StopPoll = std::function<bool()>;

// Called once the message loop has ended (or |build| quit), while the window and the pump
// still exist: where what |build| made on them is ended, the form first.
using FormTeardown = std::function<void()>;

// Makes the window and the event pump, lets |build| make the form, then runs the message
// loop until View::Quit, then |teardown|. Returns the code given to Quit; when Quit came
// during |build|, returns it without entering the loop. Returns nullopt without calling
// |build| when the system gives no window (no desktop), so main can take the console front
// end instead.
std::optional<int> RunWin32FrontEnd(const FormBuilder& build, const StopPoll& stop_poll = {},
                                    const FormTeardown& teardown = {});

// Shows why the program could not start in a message box, when nothing would show its log:
// no console and no standard error (vantrelw.exe started from the Start menu or at log-on).
// Does nothing otherwise, so a run whose output is kept never waits for a click.
void ShowStartProblem(const std::string& text);

}  // namespace vantrel::winui
