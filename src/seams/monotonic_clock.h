#pragma once
// The time Timer1 is measured in on the console: a steady count that never jumps with the
// wall clock. The real one (console::SteadyClock) reads the system's steady clock; tests hand
// in their own.

#include <chrono>

namespace vantrel {

class MonotonicClock {
 public:
  virtual ~MonotonicClock() = default;
  // Time since a fixed, arbitrary point, to the nanosecond.
  virtual std::chrono::nanoseconds Now() const = 0;
};

}  // namespace vantrel
