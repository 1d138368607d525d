#include "platform/ftp/scrub.h"

#include <cctype>

namespace vantrel::ftp {

std::string ScrubSecret(std::string text, std::string_view secret) {
  if (secret.empty()) return text;
  for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 4)) {
    text.replace(at, secret.size(), "****");
  }
  return text;
}

std::string ScrubDialogueLine(std::string_view line, std::string_view secret) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  std::string_view command = line;
  while (!command.empty() && command.front() == ' ') command.remove_prefix(1);
  if (command.size() >= 4) {
    std::string verb;
    for (size_t i = 0; i < 4; ++i)
      verb.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(command[i]))));
    if (verb == "PASS" && (command.size() == 4 || command[4] == ' ')) return "PASS ****";
  }
  return ScrubSecret(std::string(line), secret);
}

}  // namespace vantrel::ftp
