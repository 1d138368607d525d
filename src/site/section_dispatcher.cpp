// Handle, the section dispatcher: which pages each update slot builds, in which order.

#include "site/section_dispatcher.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string_view>

#include "common/number_text.h"
#include "common/replacing_file.h"
#include "site/frame_pages.h"
#include "site/page_memo.h"
#include "site/recent_open.h"
#include "site/resource_page.h"
#include "site/save_array.h"
#include "site/site_file_name.h"
#include "site/stats_page.h"
#include "site/summary_pages.h"
#include "site/type_pages.h"

namespace vantrel::site {
namespace {

Status TablePage(SiteHost& host, PageMemo* pages, std::int16_t mode, const std::string& name,
                 const std::string& title) {
  VANTREL_RETURN_IF_ERROR(
      WriteTablePage(host, pages, name, title, [&] { return RecentOpen42(host, mode); }));
  return host.SendFile(name);
}

// Copies |from| to |to| whole or not at all: a copy cut short (a full disk) under the final
// name would be uploaded over the good picture on the servers. In pieces, so a disk that
// fills part-way is met as it would be.
void CopyWhole(FileSystem& files, const std::filesystem::path& from,
               const std::filesystem::path& to) {
  Result<std::string> bytes = files.ReadFile(from);
  if (!bytes.ok()) return;
  ReplacingFile file("background picture", files);
  if (!file.Open(to).ok()) return;
  constexpr std::size_t kPiece = std::size_t{64} * 1024;
  const std::string_view all(*bytes);
  for (std::size_t at = 0; at < all.size(); at += kPiece)
    if (!file.Write(all.substr(at, kPiece)).ok()) return;
  (void)file.Close();
}

// Puts a fresh copy of the dispatch product's KXback.gif into the working folder as the
// pages' background and uploads it. Only a stop request gets out of here.
Status BackgroundPicture(SiteHost& host) {
  const SiteState& state = host.State();
  // An unsafe prefix would point the delete and the copy outside the working folder.
  if (!CheckSiteNamePart(state.sPrefix).ok()) return Status::Ok();
  const auto picture = SitePath(state.sWorkDir + state.sPrefix + "back.gif");
  (void)host.Files().Remove(picture);
  CopyWhole(host.Files(), SitePath(host.AppDir() + "/KXback.gif"), picture);
  Status sent = host.SendFile("back");
  if (sent.code() == ErrorCode::kStopped) return sent;
  return Status::Ok();
}

// A page that its builder writes itself, then its upload.
Status BuiltPage(SiteHost& host, Status (*build)(SiteHost&), const std::string& name) {
  VANTREL_RETURN_IF_ERROR(build(host));
  return host.SendFile(name);
}

// A table page: made from its previous file when |pages| has it from the same inputs, else
// the builder fills the grid and SaveArray writes it; then its upload.
Status GridPage(SiteHost& host, PageMemo* pages, const std::function<Status()>& build,
                const std::string& name, const std::string& title) {
  VANTREL_RETURN_IF_ERROR(WriteTablePage(host, pages, name, title, build));
  return host.SendFile(name);
}

Status FramePages(SiteHost& host) {
  struct Page {
    Status (*build)(SiteHost&);
    const char* name;
  };
  constexpr Page kPages[] = {{BuildFrame, ""},    {BuildTop, "top"},         {BuildLeft, "left"},
                             {BuildRight, "right"}, {BuildMap, "map"},       {BuildHistory, "history"},
                             {BuildTypes, "types"}};
  for (const Page& page : kPages) VANTREL_RETURN_IF_ERROR(BuiltPage(host, page.build, page.name));
  return Status::Ok();
}

Status SlotWork(SiteHost& host, std::int32_t lSlot, PageMemo* pages) {
  switch (lSlot) {
    case 1:
      VANTREL_RETURN_IF_ERROR(FramePages(host));
      return BackgroundPicture(host);
    case 2:
      return TablePage(host, pages, 1, "recent", "Recent Incidents");
    case 3:
      return TablePage(host, pages, 2, "open", "Open Incidents");
    case 4:
      VANTREL_RETURN_IF_ERROR(BuildHandleSendTypes(host, pages));
      return BuiltPage(host, BuildStats, "stats");
    case 5:
      for (int i = 1; i <= 12; ++i) {
        host.ShowLab("Handling " + IntText(lSlot) + " Month " + IntText(i));
        const MonthPage page = MonthPageOf(host.State(), i);
        VANTREL_RETURN_IF_ERROR(GridPage(
            host, pages, [&] { return BuildMonth(host, static_cast<std::int16_t>(i)); }, page.name,
            page.title));
      }
      return Status::Ok();
    case 6:
      return GridPage(host, pages, [&] { return BuildYTD(host); }, "ytd",
                      "Calendar " + IntText(host.State().lYear[1]));
    case 7:
      return GridPage(host, pages, [&] { return BuildResources(host); }, "resources",
                      "Resource Status");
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

std::vector<std::int32_t> SiteSectionDispatcher::AlongsideOrder(std::vector<std::int32_t> due) const {
  constexpr std::int32_t kMonthsSlot = 5;
  const auto months = std::find(due.begin(), due.end(), kMonthsSlot);
  if (months != due.end()) std::rotate(due.begin(), months, months + 1);
  return due;
}

Status Handle(SiteHost& host, std::int32_t lSlot, PageMemo* pages) {
  host.ShowLab("Handling " + IntText(lSlot));
  host.DoEvents();
  VANTREL_RETURN_IF_ERROR(SlotWork(host, lSlot, pages));
  host.ShowLab("Ready");
  return Status::Ok();
}

}  // namespace vantrel::site
