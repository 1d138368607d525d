#pragma once
// The console's real monotonic clock: the system's steady clock.

#include <chrono>

#include "seams/monotonic_clock.h"

namespace vantrel::console {

class SteadyClock final : public MonotonicClock {
 public:
  std::chrono::nanoseconds Now() const override {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
  }
};

}  // namespace vantrel::console
