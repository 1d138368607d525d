#include "platform/jet/row_set.h"

#include <cctype>

namespace vantrel::jet {

std::optional<int> RowSet::Column(std::string_view name) const {
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& n = names[i];
    if (n.size() != name.size()) continue;
    bool same = true;
    for (std::size_t k = 0; k < n.size() && same; ++k)
      same = std::tolower(static_cast<unsigned char>(n[k])) ==
             std::tolower(static_cast<unsigned char>(name[k]));
    if (same) return static_cast<int>(i);
  }
  return std::nullopt;
}

}  // namespace vantrel::jet
