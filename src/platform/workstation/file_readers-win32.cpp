/*
 * Looks up which other accounts hold read rights on the file and names them in the warning; a
 * lookup that fails gives none.
 */
#include "platform/win32/account_security.h"
#include "platform/workstation/file_readers.h"

namespace vantrel::workstation {

std::optional<std::string> OtherReaders(const std::string& path) {
  auto facts = win32::ReadAccessFacts(path, win32::kReadRights);
  if (!facts.ok() || facts->others.empty()) return std::nullopt;
  return "can be read by other accounts (" + win32::JoinNames(facts->others) +
         "): in the file's Properties, Security, let only your own account read it";
}

}  // namespace vantrel::workstation
