// OpeniFF and BuildHTML: the page file of a page and its HTML head.

#include "site/page_file.h"

#include "site/html_escape.h"
#include "site/site_file_name.h"

namespace vantrel::site {

// Nothing is put between the folder and the prefix, so sWorkDir must end in its separator: "/w/",
// "KX42" and "top" give "/w/KX42top.htm".
Status OpeniFF(const SiteState& state, PageFile& page, const std::string& name) {
  VANTREL_RETURN_IF_ERROR(CheckSiteFileName(state.sPrefix, name));
  return page.Open(SitePath(state.sWorkDir + state.sPrefix + name + ".htm"));
}

// The mode is compared as a whole text, so "1 " with a blank matches neither mode. The first line
// that fails to be written ends the head, and its status is returned.
Status BuildHTML(const SiteState& state, PageFile& page, std::string_view mode, bool frames) {
  if (mode == "1") {
    // Either branch writes the document type as two lines, so the prologue has the same length for
    // both kinds of page.
    if (frames) {
      VANTREL_RETURN_IF_ERROR(
          page.WriteLine("<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Frameset//EN\""));
      VANTREL_RETURN_IF_ERROR(page.WriteLine("\"http://www.w3.org/TR/html4/frameset.dtd\">"));
    } else {
      VANTREL_RETURN_IF_ERROR(
          page.WriteLine("<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\""));
      VANTREL_RETURN_IF_ERROR(page.WriteLine("\"http://www.w3.org/TR/html4/loose.dtd\">"));
    }
    VANTREL_RETURN_IF_ERROR(page.WriteLine("<head>"));
    VANTREL_RETURN_IF_ERROR(
        page.WriteLine("<meta http-equiv=\"Content-Type\" content=\"text/html;charset=utf-8\" >"));
    VANTREL_RETURN_IF_ERROR(
        page.WriteLine("<meta name=\"GENERATOR\" content=\"Korvex (Durnsey)\">"));
    VANTREL_RETURN_IF_ERROR(page.WriteLine("<title>" + EscapeHtml(state.sPrefix) + "</title>"));
    VANTREL_RETURN_IF_ERROR(page.WriteLine("</head>"));
    return page.WriteLine("");
  }
  if (mode == "2") {
    // A relative name, so the picture is looked for beside the page. |frames| plays no part in
    // this mode.
    return page.WriteLine("<body background=\"" + EscapeHtml(state.sPrefix) +
                          "back.gif\" bgcolor=\"#FFFFFF\" text=\"#000000\" link=\"#3366FF\" "
                          "vlink=\"#9900FF\" alink=\"#000066\">");
  }
  return Status::Ok();
}

}  // namespace vantrel::site
