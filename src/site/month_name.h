#pragma once
// Month names for the pages, in the workstation's language where the program knows it.

#include <string>
#include <string_view>

namespace vantrel::site {

// The full name of |month| (1..12) in |language| (a two-letter code such as "en"); English
// for a language the program has no names for. Empty for a month outside 1..12.
std::string MonthName(int month, std::string_view language = "en");

}  // namespace vantrel::site
