/*
 * Masks a secret in text that is to be shown, except where a text the reader sees anyway already
 * contains it. A first pass marks what the shown texts cover, and a second copies the text and
 * masks the occurrences left uncovered. Dialogue lines lose their line end first, and a PASS
 * command is cut by its verb, whatever its argument is.
 */
#include "platform/ftp/scrub.h"

#include <algorithm>
#include <cctype>

namespace vantrel::ftp {

std::string ScrubSecret(std::string_view text, std::string_view secret,
                        const std::vector<std::string_view>& shown) {
  if (secret.empty()) return std::string(text);
  // Where each shown text stands in |text|: how far from each position it reaches.
  std::vector<std::size_t> covered(text.size(), 0);
  for (std::string_view part : shown) {
    if (part.empty()) continue;
    // Moves on by one character, so overlapping occurrences of a shown text count too.
    for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1))
      for (std::size_t i = at; i < at + part.size(); ++i) covered[i] = std::max(covered[i], at + part.size());
  }
  std::string out;
  std::size_t from = 0;
  for (std::size_t at = text.find(secret); at != std::string_view::npos;) {
    // One shown text must cover the whole occurrence: with "aa" in "aaaa" and "a" shown,
    // covered[0] is 1, less than 2, so it is masked.
    if (covered[at] >= at + secret.size()) {
      // The next occurrence may overlap this one and reach outside the shown text, so the search
      // may not skip the full length.
      at = text.find(secret, at + 1);
      continue;
    }
    out.append(text.substr(from, at - from));
    out += "****";
    from = at + secret.size();
    at = text.find(secret, from);
  }
  out.append(text.substr(from));
  return out;
}

std::string ScrubDialogueLine(std::string_view line, std::string_view secret,
                              const std::vector<std::string_view>& shown) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  std::string_view command = line;
  while (!command.empty() && command.front() == ' ') command.remove_prefix(1);
  if (command.size() >= 4) {
    std::string verb;
    for (size_t i = 0; i < 4; ++i)
      verb.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(command[i]))));
    if (verb == "PASS" && (command.size() == 4 || command[4] == ' ')) return "PASS ****";
  }
  return ScrubSecret(line, secret, shown);
}

}  // namespace vantrel::ftp
