#pragma once
// Whether accounts other than a file's owner can read it: the check of a settings file that
// holds a password.

#include <optional>
#include <string>

namespace vantrel::workstation {

// nullopt when only the owner (and the system's own administrators) can read |path|, or when
// that cannot be told; otherwise the end of a warning that says who else can and what to do,
// to follow "holds a password and ": "can be read by other users (chmod 600 it)".
std::optional<std::string> OtherReaders(const std::string& path);

}  // namespace vantrel::workstation
