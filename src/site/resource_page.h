#pragma once
// The resource status table: one row per published resource, filled into the table grid;
// the caller writes it with SaveArray.

#include "common/status.h"
#include "seams/site_host.h"

namespace vantrel::site {

// Replaces the grid by the resources flagged Vantrel and not Purged, by ResourceCode (by
// IDLID, then ResourceCode, when iSort is 1): code, description, status code and location,
// the incident "*AGENCY-NUMBER: NAME*" when assigned to one, else the home location. A
// status, incident or home location that is not found gives ".". An incident of the type
// "Law Enforcement" shows "*******" as its name. With bBold, rows in the statuses 2, 3, 4,
// 5, 7, 14, 16, 17 and 22 are bold in every cell. Database text is escaped. A database
// error (a missing table or index) ends the routine with the rows filled so far.
Status BuildResources(SiteHost& host);

}  // namespace vantrel::site
