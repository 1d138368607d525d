#include "app/site_sections.h"

#include "site/section_dispatcher.h"

namespace vantrel::app {

Status SiteSections::Handle(SiteHost& host, std::int32_t lSlot) {
  return site::Handle(host, lSlot);
}

}  // namespace vantrel::app
