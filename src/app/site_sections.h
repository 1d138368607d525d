#pragma once
// The section dispatcher of the site builders, as the update cycle calls it.

#include "seams/section_dispatcher.h"

namespace vantrel::app {

class SiteSections : public shell::SectionHandler {
 public:
  Status Handle(site::SiteHost& host, std::int32_t lSlot) override;
};

}  // namespace vantrel::app
