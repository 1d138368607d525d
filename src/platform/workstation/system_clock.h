#pragma once
// The real clock: the machine's local time.

#include "seams/clock.h"

namespace vantrel::workstation {

class SystemClock : public Clock {
 public:
  DateTime Now() const override;
};

}  // namespace vantrel::workstation
