#pragma once
// The update slots of frmVantrelP: slots 1..lSlots, each with its countdown and its reload
// interval in ticks of Timer1, and the back-off of a slot that failed. The form changes them
// only through these calls; the tests and the benchmark set them up through the same calls.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vantrel::shell {

struct UpdateSlots {
  // A failed slot's countdown starts at this many ticks and doubles with every further
  // failure in a row, up to the slot's reload interval.
  static constexpr std::int32_t kFirstBackoffTicks = 4;

  std::int32_t lSlots = 0;
  std::vector<std::int32_t> lCountdown;  // entries 1..lSlots; entry 0 unused
  std::vector<std::int32_t> lReload;

  // Start-up: the seven slots with their reload intervals, every one due.
  void Start();
  // One tick: every slot still counting down counts one tick less; true when a slot is due.
  bool CountDown();
  bool Due(std::int32_t slot) const { return lCountdown[static_cast<std::size_t>(slot)] < 1; }
  // The due slots, in order.
  std::vector<std::int32_t> DueSlots() const;
  // |slot| was built and sent: it waits its reload interval, and its back-off starts over.
  void Reload(std::int32_t slot);
  // |slot| failed: it is tried again after its next back-off.
  void BackOff(std::int32_t slot);
  // The data of |slot| changed: it comes due within |ticks|, never later than it would
  // anyway. Before start-up there are no slots and nothing changes.
  void BringForward(std::int32_t slot, std::int32_t ticks);

 private:
  std::vector<std::int32_t> backoff_;  // ticks of the next back-off per slot, 0: none yet
};

}  // namespace vantrel::shell
