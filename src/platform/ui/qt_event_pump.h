#pragma once
// Lets pending window events run (QCoreApplication::processEvents): the stop button, the
// close box, the tray icon and repaints get their turn inside a long cycle.

#include "seams/event_pump.h"

namespace vantrel {

class QtEventPump final : public EventPump {
 public:
  // Needs a QCoreApplication for as long as it is used.
  void DoEvents() override;
};

}  // namespace vantrel
