#pragma once
// Keeping passwords out of messages and diagnostics.

#include <string>
#include <string_view>
#include <vector>

namespace vantrel::ftp {

// |text| with every occurrence of |secret| replaced by "****" (unchanged when |secret| is
// empty), except where it lies inside one of the |shown| texts, which the reader sees
// anyway: masking the password inside the user name or the server's address would tell
// that the password is that text, or part of it.
std::string ScrubSecret(std::string_view text, std::string_view secret,
                        const std::vector<std::string_view>& shown = {});

// One line of the FTP dialogue as it may be logged: a PASS command loses its argument,
// and |secret| is scrubbed from anything else (but |shown|). Trailing CR and LF are
// dropped.
std::string ScrubDialogueLine(std::string_view line, std::string_view secret,
                              const std::vector<std::string_view>& shown = {});

}  // namespace vantrel::ftp
