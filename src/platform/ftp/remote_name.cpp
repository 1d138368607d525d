/*
 * Accepts a remote file name only as a single plain path component, and derives the temporary and
 * backup names from it by adding a dot in front and a suffix behind. The derivation checks nothing
 * itself.
 */
#include "platform/ftp/remote_name.h"

namespace vantrel::ftp {

Status CheckRemoteName(std::string_view name) {
  if (name.empty()) return Error(ErrorCode::kInvalidInput, "empty remote file name");
  const std::string quoted = "remote file name \"" + std::string(name) + "\"";
  if (name == "." || name == "..")
    return Error(ErrorCode::kInvalidInput, quoted + " is not a file name");
  for (const char ch : name) {
    // Where char is signed, bytes from 0x80 up would be negative without this cast and be refused
    // as control characters.
    const auto c = static_cast<unsigned char>(ch);
    if (ch == '/' || ch == '\\')
      return Error(ErrorCode::kInvalidInput, quoted + " must not name a folder");
    if (c < 0x20 || c == 0x7f) {
      // Control characters would also split an FTP command line.
      return Error(ErrorCode::kInvalidInput, "remote file name holds a control character");
    }
  }
  return Status::Ok();
}

std::string TempNameFor(std::string_view name) { return "." + std::string(name) + ".part"; }

std::string BackupNameFor(std::string_view name) { return "." + std::string(name) + ".old"; }

}  // namespace vantrel::ftp
