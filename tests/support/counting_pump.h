#pragma once
// The event pump of the tests: counts the times events were let run, and can do something
// (a stop request, a rewrite of the database) at one of them.

#include <functional>

#include "seams/event_pump.h"

namespace vantrel::test_support {

class CountingPump : public EventPump {
 public:
  void DoEvents() override {
    ++count;
    if (count == fire_at && action) action();
  }
  int count = 0;
  // The count at which |action| runs; -1: never.
  int fire_at = -1;
  std::function<void()> action;
};

}  // namespace vantrel::test_support
