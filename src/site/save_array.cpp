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

namespace {

// Everything before the first row: the prologue and body line, the title row with its
// stamp (|stamp| is told where it is), the header row.
Status WriteHead(SiteHost& host, PageFile& page, const std::string& sTitle, SavedPage& stamp) {
  SiteState& state = host.State();
  VANTREL_RETURN_IF_ERROR(BuildHTML(state, page, "1", false));
  VANTREL_RETURN_IF_ERROR(BuildHTML(state, page, "2", false));
  VANTREL_RETURN_IF_ERROR(BuildHTML(state, page, "3", false));

  VANTREL_RETURN_IF_ERROR(
      page.WriteLine("<TABLE border=4 cellPadding=0 cellSpacing=1 width=\"805\">"));
  VANTREL_RETURN_IF_ERROR(page.WriteLine("<TR>"));
  VANTREL_RETURN_IF_ERROR(page.WriteLine("<TD align=center bgColor=\"#FFFFCC\" colspan=\"" +
                                         IntText(state.iCols) + "\">"));
  stamp = SavedPage{page.Target(), 0, page.Written(), PreparedLineOf(sTitle, host.Now().Now())};
  VANTREL_RETURN_IF_ERROR(page.Write(stamp.line));
  VANTREL_RETURN_IF_ERROR(page.WriteLine("</TR>"));
  host.DoEvents();

  VANTREL_RETURN_IF_ERROR(page.WriteLine("<TR>"));
  for (int c = 1; c <= state.iCols; ++c) {
    VANTREL_RETURN_IF_ERROR(page.WriteLine("<TD align=center bgColor=\"#eeeeee\">" +
                                           state.sHead[static_cast<std::size_t>(c)] + "</TD>"));
  }
  return page.WriteLine("</TR>");
}

// Grid row |r|, at once: the file's writes cost per call, and a page has a few per cell.
// |row| is the buffer it is put together in.
Status WriteRow(SiteState& state, PageFile& page, std::int32_t r, std::string& row) {
  row.assign("<TR>\r\n");
  for (int c = 1; c <= state.iCols; ++c) {
    std::string& cell = GridCell(state, static_cast<std::int16_t>(c), r);
    if (cell.empty()) cell = ".";
    row += "<TD align=\"CENTER\" bgcolor=\"#FFFFCC\"><font size=\"2\">";
    row += cell;
    row += "</font></TD>\r\n";
  }
  row += "</TR>\r\n";
  return page.Write(row);
}

// The rows of the grid from |first| on, the end of the page, and the page closed.
Status WriteRest(SiteState& state, PageFile& page, std::int32_t first, SavedPage& stamp) {
  std::string row;
  for (std::int32_t r = first; r <= state.lRows; ++r) VANTREL_RETURN_IF_ERROR(WriteRow(state, page, r, row));
  VANTREL_RETURN_IF_ERROR(page.WriteLine("</TABLE>"));
  VANTREL_RETURN_IF_ERROR(page.WriteLine("</BODY>"));
  VANTREL_RETURN_IF_ERROR(page.WriteLine("</HTML>"));
  stamp.content = page.Content();
  return page.Close();
}

}  // namespace

Status SaveArray(SiteHost& host, const std::string& sName, const std::string& sTitle,
                 SavedPage* saved) {
  SiteState& state = host.State();
  VANTREL_RETURN_IF_ERROR(CheckGridShape(state));
  // Rows already written to another page are not in the grid to be written here.
  if (state.lSpilled != 0)
    return Error(ErrorCode::kInternal, "table page " + sName + ": its grid's first rows went to another page");
  PageFile page(host.Files());
  VANTREL_RETURN_IF_ERROR(OpeniFF(state, page, sName));
  SavedPage stamp;
  VANTREL_RETURN_IF_ERROR(WriteHead(host, page, sTitle, stamp));
  VANTREL_RETURN_IF_ERROR(WriteRest(state, page, 1, stamp));
  if (saved != nullptr) *saved = std::move(stamp);
  return Status::Ok();
}

TablePageWriter::TablePageWriter(SiteHost& host, std::string sName, std::string sTitle)
    : host_(host), page_(host.Files()), name_(std::move(sName)), title_(std::move(sTitle)) {
  host_.State().spill = [this](std::int32_t row) { Spill(row); };
}

TablePageWriter::~TablePageWriter() { host_.State().spill = nullptr; }

Status TablePageWriter::Begin() {
  SiteState& state = host_.State();
  VANTREL_RETURN_IF_ERROR(CheckGridShape(state));
  VANTREL_RETURN_IF_ERROR(OpeniFF(state, page_, name_));
  begun_ = true;
  return WriteHead(host_, page_, title_, stamp_);
}

void TablePageWriter::Spill(std::int32_t row) {
  if (!status_.ok()) return;
  // A grid begun again after rows went out would make another page of them.
  if (row != written_ + 1) {
    status_ = Error(ErrorCode::kInternal, "table page " + name_ + ": rows out of order");
    return;
  }
  if (!begun_) status_ = Begin();
  if (status_.ok()) status_ = WriteRow(host_.State(), page_, row, row_);
  ++written_;
}

Status TablePageWriter::Finish(SavedPage* saved) {
  SiteState& state = host_.State();
  state.spill = nullptr;
  VANTREL_RETURN_IF_ERROR(status_);
  if (state.lSpilled != written_)
    return Error(ErrorCode::kInternal, "table page " + name_ + ": its grid was begun again");
  VANTREL_RETURN_IF_ERROR(begun_ ? CheckGridShape(state) : Begin());
  VANTREL_RETURN_IF_ERROR(WriteRest(state, page_, written_ + 1, stamp_));
  if (saved != nullptr) *saved = std::move(stamp_);
  return Status::Ok();
}

}  // namespace vantrel::site
