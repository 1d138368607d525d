/*
 * Writes the frame set, its banner and menu, and the small pages that hold fixed text or lists of
 * links. Each page gets its own PageFile, which is opened, written in order and closed last; the
 * first failing step returns at once, so Close is not reached after a failed write. The body pages
 * share OpenBodyPage, and ShowLink writes the entries of the menu, the month list and the type
 * list. File names and links both start from sPrefix, so they have to change together.
 */
#include "site/frame_pages.h"

#include <initializer_list>
#include <string_view>

#include "common/number_text.h"
#include "common/z5common32.h"
#include "site/html_escape.h"
#include "site/month_name.h"

namespace vantrel::site {
namespace {

// Writes |lines| into |page|, each ended.
Status Lines(PageFile& page, std::initializer_list<std::string_view> lines) {
  for (std::string_view line : lines) VANTREL_RETURN_IF_ERROR(page.WriteLine(line));
  return Status::Ok();
}

// Opens page |name| with the transitional prologue and the body line.
Status OpenBodyPage(const SiteState& state, PageFile& page, const std::string& name) {
  VANTREL_RETURN_IF_ERROR(OpeniFF(state, page, name));
  // The head has to come before the body line, so part "1" is written first, then part "2".
  VANTREL_RETURN_IF_ERROR(BuildHTML(state, page, "1", false));
  return BuildHTML(state, page, "2", false);
}

Status EndBodyPage(PageFile& page) {
  VANTREL_RETURN_IF_ERROR(Lines(page, {"</body>", "</html>"}));
  return page.Close();
}

// A page of fixed lines between the body line and the end of the body.
Status FixedPage(SiteHost& host, const std::string& name,
                 std::initializer_list<std::string_view> lines) {
  // The views in |lines| are only read during this call, so a caller may pass text of its own
  // local strings, as BuildTop does with its banner.
  PageFile page(host.Files());
  VANTREL_RETURN_IF_ERROR(OpenBodyPage(host.State(), page, name));
  VANTREL_RETURN_IF_ERROR(Lines(page, lines));
  return EndBodyPage(page);
}

}  // namespace

Status ShowLink(const SiteState& state, PageFile& page, const std::string& name,
                const std::string& label, bool inMain) {
  // The link tag is left open at the end of this line and closed by the bracket that starts the
  // last one, so the optional target can stand between them. Only the prefix is escaped here:
  // |name| and |label| go in as given, so a caller must escape database text first.
  VANTREL_RETURN_IF_ERROR(page.WriteLine("<p><a href=\"" + EscapeHtml(state.sPrefix) + name + ".htm\""));
  if (inMain) VANTREL_RETURN_IF_ERROR(page.WriteLine(" target=\"main\""));
  return page.WriteLine("><font size = \"1\">" + label + "</font></a></p>");
}

Status BuildFrame(SiteHost& host) {
  const SiteState& state = host.State();
  PageFile page(host.Files());
  // With an empty name the page is the prefix alone, such as KXTST.htm.
  VANTREL_RETURN_IF_ERROR(OpeniFF(state, page, ""));
  // Only part "1" is written: the frameset takes the place of the body line that part "2" would
  // add.
  VANTREL_RETURN_IF_ERROR(BuildHTML(state, page, "1", true));
  VANTREL_RETURN_IF_ERROR(page.WriteLine("<frameset rows=\"64,*\">"));
  VANTREL_RETURN_IF_ERROR(page.WriteLine("<frame name=\"banner\" scrolling=\"no\" noresize src=\"" +
                                         EscapeHtml(state.sPrefix) + "top.htm\">"));
  VANTREL_RETURN_IF_ERROR(page.WriteLine("<frameset cols=\"150,*\">"));
  VANTREL_RETURN_IF_ERROR(
      page.WriteLine("<frame name=\"contents\" src=\"" + EscapeHtml(state.sPrefix) + "left.htm\">"));
  VANTREL_RETURN_IF_ERROR(
      page.WriteLine("<frame name=\"main\" src=\"" + EscapeHtml(state.sPrefix) + "right.htm\">"));
  VANTREL_RETURN_IF_ERROR(Lines(page, {"</frameset>", "<noframes>", "<body>",
                                       "<p>You must use a browser capable of handling frames.</p>",
                                       "</body>", "</noframes>", "</frameset>", "</html>"}));
  return page.Close();
}

Status BuildTop(SiteHost& host) {
  // A missing parameter is an empty name; a lookup that failed is the page's error.
  const Result<std::string> unit = Z5Common32::GetParamText(host.Db(), "UnitName");
  if (!unit.ok()) return unit.status();
  const std::string banner = "<center><h2>Korvex - " + EscapeHtml(*unit) + "</h2></center>";
  return FixedPage(host, "top", {banner});
}

Status BuildLeft(SiteHost& host) {
  const SiteState& state = host.State();
  const Result<std::int32_t> vt_map = Z5Common32::GetParamVal(host.Db(), "VTMap");
  if (!vt_map.ok()) return vt_map.status();
  // Any nonzero value turns the service on, -1 as well as 1.
  const bool map_service = *vt_map != 0;
  PageFile page(host.Files());
  VANTREL_RETURN_IF_ERROR(OpenBodyPage(state, page, "left"));
  struct Entry {
    const char* name;
    const char* label;
  };
  constexpr Entry kEntries[] = {{"recent", "Recent Incidents"},   {"open", "Open Incidents"},
                                {"types", "Incidents By Type"},   {"history", "Incidents By Month"},
                                {"ytd", "Calendar Year Summary"}, {"resources", "Resource Status"}};
  for (const Entry& e : kEntries)
    VANTREL_RETURN_IF_ERROR(ShowLink(state, page, e.name, e.label, true));

  if (map_service) {
    // The centre code is the prefix without its first two characters: "KXTST" gives "TST". The
    // size test is needed because substr(2) throws on a prefix shorter than two characters.
    const std::string centre = state.sPrefix.size() > 2 ? state.sPrefix.substr(2) : std::string();
    // The feed server's address comes from the database: it must stay one query value.
    VANTREL_RETURN_IF_ERROR(page.WriteLine(
        "<p><a href=\"" + EscapeHtml(host.MapServiceAddress()) + "/maps?q=" +
        EscapeUrlPart(state.MapServerBase) + "Orbenna/Korvex_" + EscapeUrlPart(centre) +
        ".kml\" target=\"main\""));
    // ShowLink does not fit this entry, as it would put the prefix before the address and ".htm"
    // after it.
    VANTREL_RETURN_IF_ERROR(page.WriteLine("><font size = \"1\">Incident Map</font></a></p>"));
  } else {
    VANTREL_RETURN_IF_ERROR(ShowLink(state, page, "map", "Incident Map", true));
  }

  VANTREL_RETURN_IF_ERROR(page.Write("<p align = \"center\">"));
  VANTREL_RETURN_IF_ERROR(
      page.WriteLine("<font size=\"2\">" + EscapeHtml(state.sWebNote) + "</font></p>"));
  VANTREL_RETURN_IF_ERROR(page.Write("<br><br><p align = \"center\">"));
  VANTREL_RETURN_IF_ERROR(page.WriteLine("<font size=\"2\">Vantrel " + host.VersionText() +
                                         "<BR>Quenmoor Information Systems</font></p>"));
  return EndBodyPage(page);
}

Status BuildRight(SiteHost& host) {
  // The start page closes a centre element that it never opened; the published page has
  // always ended this way.
  PageFile page(host.Files());
  VANTREL_RETURN_IF_ERROR(OpenBodyPage(host.State(), page, "right"));
  // These lines end the page themselves, because EndBodyPage would put the body's end tag on a
  // line of its own.
  VANTREL_RETURN_IF_ERROR(
      Lines(page, {"<center><h2>Please make selection from list to the left.</h2></center>",
                   "</center></body>", "</html>"}));
  return page.Close();
}

Status BuildMap(SiteHost& host) {
  return FixedPage(host, "map", {"<center><h2>(Future)</h2></center>"});
}

Status BuildHistory(SiteHost& host) {
  const SiteState& state = host.State();
  PageFile page(host.Files());
  VANTREL_RETURN_IF_ERROR(OpenBodyPage(state, page, "history"));
  // Entries are read from 1 to 12, so both arrays need at least 13 elements.
  for (std::size_t i = 1; i <= 12; ++i) {
    // The month is joined to the year without padding: 2025 and 9 give page "20259", 2025 and 12
    // give "202512".
    const std::string year = IntText(state.lYear[i]);
    VANTREL_RETURN_IF_ERROR(ShowLink(state, page, year + IntText(state.iMonth[i]),
                                     EscapeHtml(MonthName(state.iMonth[i], host.MonthNames())) + " " + year,
                                     true));
  }
  return EndBodyPage(page);
}

Status BuildTypes(SiteHost& host) {
  const SiteState& state = host.State();
  PageFile page(host.Files());
  VANTREL_RETURN_IF_ERROR(OpenBodyPage(state, page, "types"));
  // The type pages are named by IncidentTypeID, so each link takes its type's own ID: the
  // IDs need not run 1, 2, 3 without gaps.
  for (int i = 2; i <= state.iTypes; ++i) {
    const auto at = static_cast<std::size_t>(i);
    // Stops when iTypes runs past either list, so neither array is read beyond its end.
    if (at >= state.sTypes.size() || at >= state.lTypeIDs.size()) break;
    VANTREL_RETURN_IF_ERROR(ShowLink(state, page, "inctype" + IntText(state.lTypeIDs[at]),
                                     EscapeHtml(state.sTypes[at]), true));
  }
  return EndBodyPage(page);
}

}  // namespace vantrel::site
