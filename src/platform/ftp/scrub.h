#pragma once
// Keeping passwords out of messages and diagnostics.

#include <string>
#include <string_view>

namespace vantrel::ftp {

// |text| with every occurrence of |secret| replaced by "****" (unchanged when |secret| is
// empty).
std::string ScrubSecret(std::string text, std::string_view secret);

// One line of the FTP dialogue as it may be logged: a PASS command loses its argument,
// and |secret| is scrubbed from anything else. Trailing CR and LF are dropped.
std::string ScrubDialogueLine(std::string_view line, std::string_view secret);

}  // namespace vantrel::ftp
