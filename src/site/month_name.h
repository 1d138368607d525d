#pragma once
// Month names for the pages, in the workstation's language where the program knows it.

#include <string>
#include <string_view>
#include <vector>

namespace vantrel::site {

// The full name of |month| (1..12): entry month-1 of |local_names| (the workstation's names,
// January first) when that list holds twelve names, else the English name. Empty for a
// month outside 1..12.
std::string MonthName(int month, const std::vector<std::string>& local_names = {});

}  // namespace vantrel::site
