#pragma once
// "Let pending window events run": the points where a long cycle lets the stop button, the
// tray icon and the window repaint get a turn.

namespace vantrel {

class EventPump {
 public:
  virtual ~EventPump() = default;
  virtual void DoEvents() = 0;
  // False when DoEvents on the calling thread lets nothing run (a pump that serves another
  // thread): a step that would pump while it waits may as well run where it is asked.
  virtual bool PumpsHere() const { return true; }
};

}  // namespace vantrel
