#include "common/paced_event_pump.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

class SteppedClock final : public MonotonicClock {
 public:
  nanoseconds Now() const override { return now; }
  nanoseconds now{};
};

class CountingPump final : public EventPump {
 public:
  void DoEvents() override { ++runs; }
  int runs = 0;
};

// The first call always pumps, so a short cycle still lets the window breathe; after that
// only a call an interval or more after the last pumping one does, and a clock that went
// back never holds the pump off.
TEST(PacedEventPump, PassesOnAtMostOnceAnInterval) {
  struct Step {
    nanoseconds at;
    int runs_after;
  };
  const Step steps[] = {
      {milliseconds(100), 1},
      {milliseconds(100), 1},
      {milliseconds(109) + nanoseconds(999'999), 1},
      {milliseconds(110), 2},
      {milliseconds(115), 2},
      {milliseconds(119), 2},
      {milliseconds(500), 3},
      {milliseconds(20), 4},  // the clock went back
      {milliseconds(25), 4},
      {milliseconds(30), 5},
  };
  SteppedClock clock;
  CountingPump inner;
  PacedEventPump pump(inner, clock, milliseconds(10));
  for (const Step& step : steps) {
    SCOPED_TRACE(step.at.count());
    clock.now = step.at;
    pump.DoEvents();
    EXPECT_EQ(step.runs_after, inner.runs);
  }
}

}  // namespace
}  // namespace vantrel
