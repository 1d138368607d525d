/*
 * Goes over the page headers once, groups page numbers by the owner they name, and answers later
 * lookups from that map without touching the bytes again.
 */
#include "platform/jet/data_pages.h"

#include <cstring>

#include "platform/jet/jet_format.h"

namespace vantrel::jet {

DataPages::DataPages(std::string_view bytes, std::size_t page_size) {
  // The type and owner lie within the first 8 bytes; this also keeps zero out of the division.
  if (page_size < 8) return;
  const std::size_t pages = bytes.size() / page_size;
  const auto* base = reinterpret_cast<const unsigned char*>(bytes.data());
  // Page 0 is passed over, and the division drops a partial last page.
  for (std::size_t p = 1; p < pages; ++p) {
    const unsigned char* page = base + p * page_size;
    if (page[0] != kDataPageType) continue;
    if (std::memcmp(page + 4, "LVAL", 4) == 0) continue;
    const std::uint32_t owner = Le32(page + 4);
    if (owner == 0) continue;
    pages_[owner].push_back(static_cast<std::uint32_t>(p));
  }
}

const std::vector<std::uint32_t>& DataPages::Of(std::uint32_t tdef_page) const {
  static const std::vector<std::uint32_t> kNone;
  auto it = pages_.find(tdef_page);
  return it == pages_.end() ? kNone : it->second;
}

}  // namespace vantrel::jet
