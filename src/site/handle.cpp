#include "site/handle.h"

#include <filesystem>
#include <system_error>

#include "common/number_text.h"
#include "site/recent_open.h"
#include "site/save_array.h"
#include "site/site_file_name.h"

namespace vantrel::site {
namespace {

Status TablePage(SiteHost& host, std::int16_t mode, const std::string& name,
                 const std::string& title) {
  VANTREL_RETURN_IF_ERROR(RecentOpen42(host, mode));
  VANTREL_RETURN_IF_ERROR(SaveArray(host, name, title));
  return host.SendFile(name);
}

// Puts a fresh copy of the dispatch product's KXback.gif into the working folder as the
// pages' background and uploads it. Only a stop request gets out of here.
Status BackgroundPicture(SiteHost& host) {
  const SiteState& state = host.State();
  // An unsafe prefix would point the delete and the copy outside the working folder.
  if (!CheckSiteNamePart(state.sPrefix).ok()) return Status::Ok();
  const auto picture = SitePath(state.sWorkDir + state.sPrefix + "back.gif");
  std::error_code ec;
  std::filesystem::remove(picture, ec);
  std::filesystem::copy_file(SitePath(host.AppDir() + "/KXback.gif"), picture,
                             std::filesystem::copy_options::overwrite_existing, ec);
  Status sent = host.SendFile("back");
  if (sent.code() == ErrorCode::kStopped) return sent;
  return Status::Ok();
}

Status SlotWork(SiteHost& host, std::int32_t lSlot) {
  switch (lSlot) {
    case 1:
      // The frame set and navigation pages (frame set, top, left, right, map, history,
      // types) are not built yet; each will be written and sent here, in that order,
      // before the background picture.
      return BackgroundPicture(host);
    case 2:
      return TablePage(host, 1, "recent", "Recent Incidents");
    case 3:
      return TablePage(host, 2, "open", "Open Incidents");
    case 4:
      // The incident-type pages and the statistics page are not built yet.
      return Status::Ok();
    case 5:
      for (int i = 1; i <= 12; ++i) {
        host.ShowLab("Handling " + IntText(lSlot) + " Month " + IntText(i));
        // The month builder is not written yet: once it is, it fills the grid here and the
        // page MonthPageOf(i) is saved and sent. Until then no month page is touched, so
        // the pages already published stay as they are.
      }
      return Status::Ok();
    case 6:
      // The calendar-year page ("ytd", titled "Calendar " + year) is not built yet.
      return Status::Ok();
    case 7:
      // The resource status page ("resources") is not built yet.
      return Status::Ok();
    default:
      return Status::Ok();
  }
}

}  // namespace

MonthPage MonthPageOf(const SiteState& state, int i) {
  const std::string month = IntText(state.iMonth[static_cast<std::size_t>(i)]);
  const std::string year = IntText(state.lYear[static_cast<std::size_t>(i)]);
  return MonthPage{year + month, month + "/" + year};
}

Status Handle(SiteHost& host, std::int32_t lSlot) {
  host.ShowLab("Handling " + IntText(lSlot));
  host.DoEvents();
  VANTREL_RETURN_IF_ERROR(SlotWork(host, lSlot));
  host.ShowLab("Ready");
  return Status::Ok();
}

}  // namespace vantrel::site
