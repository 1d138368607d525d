#include "site/page_file.h"

#include <cerrno>
#include <system_error>

#include "site/site_file_name.h"

namespace vantrel::site {

PageFile::PageFile(PageWriteFault fault) : fault_(std::move(fault)) {}

PageFile::~PageFile() { Abandon(); }

Status PageFile::Open(const std::filesystem::path& target) {
  if (IsOpen())
    return Error(ErrorCode::kInternal, "cannot open page file " + target.string() + ": page file " +
                                           target_.string() + " is still open");
  target_ = target;
  temp_ = target;
  temp_ += ".tmp";
  written_ = 0;
  file_.clear();
  errno = 0;
  file_.open(temp_, std::ios::out | std::ios::binary | std::ios::trunc);
  if (!file_.is_open()) {
    const int error_number = errno;
    temp_.clear();
    return Error(ErrorCode::kIo, "cannot open page file " + target_.string() + ": " +
                                     std::generic_category().message(error_number));
  }
  return Status::Ok();
}

Status PageFile::Fail(const std::string& what, int error_number) {
  Abandon();
  std::string reason = error_number != 0 ? std::generic_category().message(error_number)
                                         : std::string("write failed");
  return Error(ErrorCode::kIo, "cannot " + what + " page file " + target_.string() + ": " + reason);
}

Status PageFile::Write(std::string_view text) {
  if (!IsOpen()) return Error(ErrorCode::kInternal, "no page file is open for " + target_.string());
  if (fault_) {
    Status injected = fault_(written_);
    if (!injected.ok()) {
      Abandon();
      return Error(injected.code(),
                   "cannot write page file " + target_.string() + ": " + injected.message());
    }
  }
  errno = 0;
  file_.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!file_) return Fail("write", errno);
  written_ += text.size();
  return Status::Ok();
}

Status PageFile::WriteLine(std::string_view text) {
  VANTREL_RETURN_IF_ERROR(Write(text));
  return Write("\r\n");
}

Status PageFile::Close() {
  if (!IsOpen()) return Error(ErrorCode::kInternal, "no page file is open for " + target_.string());
  errno = 0;
  file_.flush();
  if (!file_) return Fail("write", errno);
  errno = 0;
  file_.close();
  if (!file_) return Fail("write", errno);
  std::error_code ec;
  std::filesystem::rename(temp_, target_, ec);
  if (ec) {
    Abandon();
    return Error(ErrorCode::kIo,
                 "cannot replace page file " + target_.string() + ": " + ec.message());
  }
  temp_.clear();
  return Status::Ok();
}

void PageFile::Abandon() {
  if (file_.is_open()) file_.close();
  file_.clear();
  if (!temp_.empty()) {
    std::error_code ec;
    std::filesystem::remove(temp_, ec);  // a folder that is gone has nothing to clean up
    temp_.clear();
  }
}

Status OpeniFF(const SiteState& state, PageFile& page, const std::string& name) {
  VANTREL_RETURN_IF_ERROR(CheckSiteFileName(state.sPrefix, name));
  return page.Open(SitePath(state.sWorkDir + state.sPrefix + name + ".htm"));
}

Status BuildHTML(const SiteState& state, PageFile& page, std::string_view mode, bool frames) {
  if (mode == "1") {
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
    VANTREL_RETURN_IF_ERROR(page.WriteLine("<title>" + state.sPrefix + "</title>"));
    VANTREL_RETURN_IF_ERROR(page.WriteLine("</head>"));
    return page.WriteLine("");
  }
  if (mode == "2") {
    return page.WriteLine("<body background=\"" + state.sPrefix +
                          "back.gif\" bgcolor=\"#FFFFFF\" text=\"#000000\" link=\"#3366FF\" "
                          "vlink=\"#9900FF\" alink=\"#000066\">");
  }
  return Status::Ok();
}

}  // namespace vantrel::site
