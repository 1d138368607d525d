#pragma once
// "Let pending window events run": the points where a long cycle lets the stop button, the
// tray icon and the window repaint get a turn.

namespace vantrel {

class EventPump {
 public:
  virtual ~EventPump() = default;
  virtual void DoEvents() = 0;
};

}  // namespace vantrel
