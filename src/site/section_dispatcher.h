#pragma once
// Handle: the section dispatcher. Builds the pages of one update slot in their fixed order
// and hands each to host.SendFile as soon as it is written.

#include <cstdint>
#include <string>

#include "common/status.h"
#include "seams/section_dispatcher.h"
#include "seams/site_host.h"
#include "site/page_memo.h"

namespace vantrel::site {

// Shows "Handling " + lSlot, does the slot's work, shows "Ready". A slot outside 1..7 does
// nothing in between. An error of a builder, a page write or an upload ends the slot and is
// returned (pages sent before it stay sent); kStopped from SendFile returns at once, without
// "Ready". The background picture step of slot 1 ignores its errors, except a stop. With
// |pages|, a table page that would come out as its previous file did, but for its stamp, is
// made from that file.
Status Handle(SiteHost& host, std::int32_t lSlot, PageMemo* pages = nullptr);

// Page name and title of month page |i| (1..12, newest first) of slot 5: year and month
// without leading zeros ("20263", "3/2026").
struct MonthPage {
  std::string name;
  std::string title;
};
MonthPage MonthPageOf(const SiteState& state, int i);

// The section dispatcher as the update cycle calls it: Handle, with the table pages of its
// earlier cycles remembered.
class SiteSectionDispatcher final : public SectionDispatcher {
 public:
  Status Handle(SiteHost& host, std::int32_t lSlot) override {
    return site::Handle(host, lSlot, &pages_);
  }
  bool HandlesAlongside() const override { return true; }
  // The months first: twelve table pages, this month's among the largest of the site.
  std::vector<std::int32_t> AlongsideOrder(std::vector<std::int32_t> due) const override;

 private:
  PageMemo pages_;
};

}  // namespace vantrel::site
