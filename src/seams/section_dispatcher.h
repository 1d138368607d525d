#pragma once
// The section dispatcher as the update cycle sees it: build and upload everything of one
// update slot.

#include <cstdint>

#include "common/status.h"
#include "seams/site_host.h"

namespace vantrel::shell {

class SectionHandler {
 public:
  virtual ~SectionHandler() = default;
  // Builds the pages of |lSlot| (1..7) and hands each to host.SendFile. kStopped means the
  // program is ending and the caller unwinds; any other error abandons the slot.
  virtual Status Handle(site::SiteHost& host, std::int32_t lSlot) = 0;
};

}  // namespace vantrel::shell
