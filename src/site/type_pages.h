#pragma once
// The incident pages by type: one table page per row of IncidentType, "inctype" + its
// IncidentTypeID, with the incidents of that type dated after midnight 32 days before
// today, newest first. Type 2 has the fire layout (acres, fire number).

#include <string>

#include "common/date_time.h"
#include "common/status.h"
#include "seams/site_host.h"
#include "site/page_memo.h"

namespace vantrel::site {

// The incident statement of type |t| on the day of |today| (only its date counts).
std::string TypePageStatement(std::int32_t t, const DateTime& today, bool bShowLE);

// Writes each type's page with SaveArray (titled with the escaped type description) and
// sends it with host.SendFile at once, in the order the table returns the types. Database
// text is escaped for HTML. Pending events run once per incident. The first error (query,
// page, upload, or kStopped from SendFile) ends the routine; pages sent before it stay sent.
// With |pages|, a page that would come out as its previous file did is made from that file.
Status BuildHandleSendTypes(SiteHost& host, PageMemo* pages = nullptr);

}  // namespace vantrel::site
