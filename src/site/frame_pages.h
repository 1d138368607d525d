#pragma once
// The frame set and the fixed pages around the sections: banner, menu, start page, map
// placeholder, the list of month pages and the list of incident-type pages.
//
// Each writer rebuilds its whole page from the form state and the parameters of the open
// database, and returns the first error of the database or the page file; the page is then
// left as it was before (see PageFile). Database text (UnitName, WebNote, type descriptions)
// is escaped for HTML.

#include <string>

#include "common/status.h"
#include "seams/site_host.h"
#include "site/page_file.h"

namespace vantrel::site {

// The frame set, sPrefix + ".htm": banner "top", menu "left", main frame "right".
Status BuildFrame(SiteHost& host);
// "top": the banner with the parameter UnitName.
Status BuildTop(SiteHost& host);
// "left": the menu. Its map entry points at the public map service when the parameter
// VTMap is set (MapServiceAddress + "/maps?q=" + MapServerBase + the centre's map file,
// the feed server's address and the centre code kept to one query value by EscapeUrlPart),
// else at the local placeholder "map".
Status BuildLeft(SiteHost& host);
// "right": the start page of the main frame.
Status BuildRight(SiteHost& host);
// "map": the map placeholder.
Status BuildMap(SiteHost& host);
// "history": links to the twelve month pages, newest first, labelled "July 2026".
Status BuildHistory(SiteHost& host);
// "types": links to the incident-type pages "inctype" + IncidentTypeID for the types
// 2..iTypes; the type of the lowest ID (entry 1) gets no link.
Status BuildTypes(SiteHost& host);

// One menu entry linking sPrefix + name + ".htm", into the main frame when |inMain|;
// |label| is written as given. Three lines with inMain, two without.
Status ShowLink(const SiteState& state, PageFile& page, const std::string& name,
                const std::string& label, bool inMain);

}  // namespace vantrel::site
