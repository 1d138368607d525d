#pragma once
// A fully read query result: column names and rows of typed values. Results are read
// completely when the statement runs, so they stay as they were whatever runs later.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/db_value.h"

namespace vantrel::jet {

struct RowSet {
  std::vector<std::string> names;
  std::vector<std::vector<DbValue>> rows;

  // Position of the column named |name| (case ignored; the first of equal names).
  std::optional<int> Column(std::string_view name) const;
};

}  // namespace vantrel::jet
