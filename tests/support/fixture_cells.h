#pragma once
// Cells of the rows that the tests' fixture databases hold.

#include <cstdint>
#include <map>
#include <string>

#include "common/date_time.h"
#include "jet_writer/jet_writer.h"

namespace vantrel::test_support {

inline jet_writer::Value Text(const char* text) { return std::string(text); }
inline jet_writer::Value Long(std::int64_t n) { return n; }
inline jet_writer::Value When(int y, int mo, int d, int h, int mi) {
  return DateTime{y, mo, d, h, mi, 0};
}
inline const jet_writer::Value kNull = jet_writer::Null{};

// Cells of one row by column name.
using Cells = std::map<std::string, jet_writer::Value>;

}  // namespace vantrel::test_support
