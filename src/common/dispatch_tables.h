#pragma once
// The tables of the dispatch database that the program reads.

#include <string>
#include <vector>

namespace vantrel {

// Every table the program reads, for DispatchDb::BeginCycle.
const std::vector<std::string>& DispatchTables();

}  // namespace vantrel
