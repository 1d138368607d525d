#pragma once
// Runs a blocking step on a worker thread while the calling (window) thread keeps letting
// window events run, so the stop button and the tray icon stay alive during a transfer.

#include <chrono>
#include <future>
#include <utility>

#include "seams/event_pump.h"

namespace vantrel::ftp {

inline constexpr std::chrono::milliseconds kPumpInterval{50};

// Calls |step| on a worker thread and returns its result; meanwhile calls pump->DoEvents()
// about every kPumpInterval (|pump| may be null). |step| must not touch window or form
// state. Returns only when |step| has finished: its own time limits bound the wait. Where
// the pump lets nothing run (another thread's), |step| runs here instead: a thread of its
// own would only be waited for.
template <typename Step>
auto RunWhilePumping(EventPump* pump, Step&& step) {
  if (pump != nullptr && !pump->PumpsHere()) return step();
  auto done = std::async(std::launch::async, std::forward<Step>(step));
  while (done.wait_for(kPumpInterval) != std::future_status::ready) {
    if (pump != nullptr) pump->DoEvents();
  }
  return done.get();
}

}  // namespace vantrel::ftp
