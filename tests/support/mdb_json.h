#pragma once
// The lines mdb-json prints, one JSON object per row, read without losing how libmdb printed
// each value.

#include <string>
#include <utility>
#include <vector>

namespace vantrel::test_support {

// One line {"key":value,...}: each key with its value as text, numbers exactly as printed
// (so "3.5000" stays "3.5000" and a maximum printed past the double range stays readable),
// true/false as 1/0, binary values ({"$binary": ...}) as "<binary>". mdb-json leaves out
// null and empty values. False on malformed text.
bool ParseMdbJsonLine(const std::string& line, std::vector<std::pair<std::string, std::string>>& cells);

}  // namespace vantrel::test_support
