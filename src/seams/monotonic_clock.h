#pragma once
// The time Timer1 is measured in on the console: a steady count that never jumps with the
// wall clock. The real one reads the system's steady clock; tests hand in their own.

#include <chrono>

namespace vantrel::console {

class MonotonicClock {
 public:
  virtual ~MonotonicClock() = default;
  // Time since a fixed, arbitrary point, to the nanosecond.
  virtual std::chrono::nanoseconds Now() const = 0;
};

class SteadyClock final : public MonotonicClock {
 public:
  std::chrono::nanoseconds Now() const override {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
  }
};

}  // namespace vantrel::console
