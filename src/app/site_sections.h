#pragma once
// The section dispatcher of the site builders, as the update cycle calls it.

#include "seams/section_dispatcher.h"

namespace vantrel::app {

class SiteSections : public SectionDispatcher {
 public:
  Status Handle(SiteHost& host, std::int32_t lSlot) override;
};

}  // namespace vantrel::app
