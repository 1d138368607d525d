#include "jet_writer/page_store.h"

namespace jet_writer {

std::uint32_t PageStore::Allocate() {
  const std::uint32_t number = page_count();
  // Grow geometrically ourselves: resize() alone may reallocate on every page.
  if (bytes_.capacity() < bytes_.size() + kPageSize)
    bytes_.reserve(2 * bytes_.size() + 16 * kPageSize);
  bytes_.resize(bytes_.size() + kPageSize, 0);
  return number;
}

}  // namespace jet_writer
