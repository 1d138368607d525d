#pragma once
// The section dispatcher as the update cycle sees it: Handle builds and uploads everything
// of one update slot. The site's own dispatcher is site::SiteSectionDispatcher; the form's
// tests record the calls instead.

#include <cstdint>
#include <vector>

#include "common/status.h"
#include "seams/site_host.h"

namespace vantrel {

class SectionDispatcher {
 public:
  virtual ~SectionDispatcher() = default;
  // Builds the pages of |lSlot| (1..7) and hands each to host.SendFile. kStopped means the
  // program is ending and the caller unwinds; any other error abandons the slot.
  virtual Status Handle(SiteHost& host, std::int32_t lSlot) = 0;
  // True when Handle may run for several slots at once, each on a thread of its own with a
  // host of its own (see shell/slots_ahead.h).
  virtual bool HandlesAlongside() const { return false; }
  // The order to begin |due| (slots, ascending) in when they are built at once: the one
  // with the most to build first, so that it ends about when the others do.
  virtual std::vector<std::int32_t> AlongsideOrder(std::vector<std::int32_t> due) const { return due; }
};

}  // namespace vantrel
