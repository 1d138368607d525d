#pragma once
// Lets pending window messages run: the stop button, the close box, the tray icon and
// repaints get their turn inside a long cycle.

#include "seams/event_pump.h"

namespace vantrel::winui {

class Win32EventPump final : public EventPump {
 public:
  // Runs every message waiting for this thread's windows; a quit message stays for the loop.
  void DoEvents() override;
};

}  // namespace vantrel::winui
