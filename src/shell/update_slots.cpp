/*
 * Counts seven slots down in ticks. Start must run before Reload or BackOff, which index the
 * arrays it sizes. CountDown lowers the countdowns, DueSlots lists the slots that ran out, and
 * Reload or BackOff then sets the next wait.
 */
#include "shell/update_slots.h"

#include <algorithm>

namespace vantrel::shell {

void UpdateSlots::Start() {
  lSlots = 7;
  lCountdown.assign(static_cast<std::size_t>(lSlots) + 1, 0);
  lReload = {0, 2400, 60, 52, 200, 208, 216, 32};
  backoff_.assign(static_cast<std::size_t>(lSlots) + 1, 0);
}

bool UpdateSlots::CountDown() {
  bool any_due = false;
  for (std::int32_t slot = 1; slot <= lSlots; ++slot) {
    std::int32_t& countdown = lCountdown[static_cast<std::size_t>(slot)];
    // A countdown of 1 falls to 0 here without setting any_due; the next call reports it.
    if (countdown >= 1) {
      --countdown;
    } else {
      any_due = true;
    }
  }
  return any_due;
}

std::vector<std::int32_t> UpdateSlots::DueSlots() const {
  std::vector<std::int32_t> due;
  for (std::int32_t slot = 1; slot <= lSlots; ++slot)
    if (Due(slot)) due.push_back(slot);
  return due;
}

void UpdateSlots::Reload(std::int32_t slot) {
  const auto s = static_cast<std::size_t>(slot);
  lCountdown[s] = lReload[s];
  backoff_[s] = 0;
}

void UpdateSlots::BackOff(std::int32_t slot) {
  const auto s = static_cast<std::size_t>(slot);
  const std::int32_t reload = lReload[s];
  // With a reload of 60 the waits run 4, 8, 16, 32, 60, then stay at 60.
  backoff_[s] = backoff_[s] == 0 ? kFirstBackoffTicks : std::min(reload, backoff_[s] * 2);
  lCountdown[s] = std::min(reload, backoff_[s]);
}

void UpdateSlots::BringForward(std::int32_t slot, std::int32_t ticks) {
  const auto s = static_cast<std::size_t>(slot);
  if (s < lCountdown.size() && lCountdown[s] > ticks) lCountdown[s] = ticks;
}

}  // namespace vantrel::shell
