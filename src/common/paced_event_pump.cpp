/*
 * Skips event-pump calls that follow the last one passed on too closely.
 */
#include "common/paced_event_pump.h"

namespace vantrel {

bool Pacer::Due() {
  const std::chrono::nanoseconds now = clock_.Now();
  if (asked_ && now >= last_yes_ && now - last_yes_ < every_) return false;
  asked_ = true;
  // A refused call leaves this unchanged, so frequent calls cannot postpone the next yes.
  last_yes_ = now;
  return true;
}

void PacedEventPump::DoEvents() {
  if (pacer_.Due()) inner_.DoEvents();
}

}  // namespace vantrel
