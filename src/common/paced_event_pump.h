#pragma once
// Pacing for an event pump. A busy cycle pumps once for every row it writes; a quarter of a
// million window-system calls cost a noticeable part of a large cycle, while a person at the
// window cannot tell 10 ms from no delay. PacedEventPump passes DoEvents on to the pump it
// wraps at most once per interval of the clock it is given.

#include <chrono>

#include "seams/event_pump.h"
#include "seams/monotonic_clock.h"

namespace vantrel {

// Says whether an interval has passed since it last said yes. The first question is always
// yes; a clock that went back counts as the interval having passed.
class Pacer {
 public:
  Pacer(const MonotonicClock& clock, std::chrono::nanoseconds every)
      : clock_(clock), every_(every) {}
  bool Due();

 private:
  const MonotonicClock& clock_;
  const std::chrono::nanoseconds every_;
  bool asked_ = false;
  std::chrono::nanoseconds last_yes_{};
};

class PacedEventPump final : public EventPump {
 public:
  static constexpr std::chrono::milliseconds kEvery{10};
  // |inner| and |clock| must outlive this pump.
  PacedEventPump(EventPump& inner, const MonotonicClock& clock,
                 std::chrono::nanoseconds every = kEvery)
      : inner_(inner), pacer_(clock, every) {}
  void DoEvents() override;

 private:
  EventPump& inner_;
  Pacer pacer_;
};

}  // namespace vantrel
