#pragma once
// The one way the program learns the local date and time. The real clock lives in
// src/platform; tests hand in a fixed one.

#include "common/date_time.h"

namespace vantrel {

class Clock {
 public:
  virtual ~Clock() = default;
  // Local civil time now, to the second.
  virtual DateTime Now() const = 0;
};

// A clock that says what it is told; for tests and for replaying a given day.
class FixedClock : public Clock {
 public:
  explicit FixedClock(DateTime now) : now_(now) {}
  DateTime Now() const override { return now_; }
  void Set(DateTime now) { now_ = now; }
  void AdvanceSeconds(std::int64_t seconds) { now_ = FromUnixSeconds(ToUnixSeconds(now_) + seconds); }

 private:
  DateTime now_;
};

}  // namespace vantrel
