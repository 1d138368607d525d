// SaveArray: the table grid written as one table page.

#include "site/save_array.h"

#include "common/date_time.h"
#include "common/number_text.h"
#include "site/table_grid.h"

namespace vantrel::site {

std::string PreparedLineOf(const std::string& sTitle, const DateTime& now) {
  return "<p align=\"center\">" + sTitle + "   (Prepared " + FormatDateTime(now, "mm/dd/yyyy hh:mm") +
         ")</TD>\r\n";
}

Status SaveArray(SiteHost& host, const std::string& sName, const std::string& sTitle,
                 SavedPage* saved) {
  SiteState& state = host.State();
  VANTREL_RETURN_IF_ERROR(CheckGridShape(state));
  PageFile page(host.Files());
  VANTREL_RETURN_IF_ERROR(OpeniFF(state, page, sName));
  VANTREL_RETURN_IF_ERROR(BuildHTML(state, page, "1", false));
  VANTREL_RETURN_IF_ERROR(BuildHTML(state, page, "2", false));
  VANTREL_RETURN_IF_ERROR(BuildHTML(state, page, "3", false));

  VANTREL_RETURN_IF_ERROR(
      page.WriteLine("<TABLE border=4 cellPadding=0 cellSpacing=1 width=\"805\">"));
  VANTREL_RETURN_IF_ERROR(page.WriteLine("<TR>"));
  VANTREL_RETURN_IF_ERROR(page.WriteLine("<TD align=center bgColor=\"#FFFFCC\" colspan=\"" +
                                         IntText(state.iCols) + "\">"));
  SavedPage stamp{page.Target(), 0, page.Written(), PreparedLineOf(sTitle, host.Now().Now())};
  VANTREL_RETURN_IF_ERROR(page.Write(stamp.line));
  VANTREL_RETURN_IF_ERROR(page.WriteLine("</TR>"));
  host.DoEvents();

  VANTREL_RETURN_IF_ERROR(page.WriteLine("<TR>"));
  for (int c = 1; c <= state.iCols; ++c) {
    VANTREL_RETURN_IF_ERROR(page.WriteLine("<TD align=center bgColor=\"#eeeeee\">" +
                                           state.sHead[static_cast<std::size_t>(c)] + "</TD>"));
  }
  VANTREL_RETURN_IF_ERROR(page.WriteLine("</TR>"));

  // A row at a time: the file's writes cost per call, and a page has a few per cell.
  std::string row;
  for (std::int32_t r = 1; r <= state.lRows; ++r) {
    row.assign("<TR>\r\n");
    for (int c = 1; c <= state.iCols; ++c) {
      std::string& cell = GridCell(state, static_cast<std::int16_t>(c), r);
      if (cell.empty()) cell = ".";
      row += "<TD align=\"CENTER\" bgcolor=\"#FFFFCC\"><font size=\"2\">";
      row += cell;
      row += "</font></TD>\r\n";
    }
    row += "</TR>\r\n";
    VANTREL_RETURN_IF_ERROR(page.Write(row));
  }

  VANTREL_RETURN_IF_ERROR(page.WriteLine("</TABLE>"));
  VANTREL_RETURN_IF_ERROR(page.WriteLine("</BODY>"));
  VANTREL_RETURN_IF_ERROR(page.WriteLine("</HTML>"));
  stamp.content = page.Content();
  VANTREL_RETURN_IF_ERROR(page.Close());
  if (saved != nullptr) *saved = std::move(stamp);
  return Status::Ok();
}

}  // namespace vantrel::site
