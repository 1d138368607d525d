/*
 * Checks the text fields of an upload target in turn and reports the first that holds a forbidden
 * character.
 */
#include "common/ftp_target.h"

namespace vantrel {
namespace {

bool HoldsLineBreakOrNul(std::string_view text) {
  // The length 3 is explicit because a view made from the bare literal would end before the NUL
  // and never search for it.
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

}  // namespace

Status CheckTargetText(const FtpTarget& target) {
  const struct {
    const std::string& value;
    const std::string& name;
    const char* what;
  } kFields[] = {{target.host, target.names.host, "host"},
                 {target.user, target.names.user, "user name"},
                 {target.password, target.names.password, "password"},
                 {target.remote_dir, target.names.remote_dir, "remote folder"}};
  for (const auto& field : kFields) {
    if (!HoldsLineBreakOrNul(field.value)) continue;
    // A setting called "host" is shown as is; any other name gets the field's role added in
    // brackets.
    const std::string label = field.name == field.what ? field.name
                                                       : field.name + " (the " + field.what + ")";
    return Error(ErrorCode::kInvalidInput,
                 label + " holds a line break or NUL character; nothing was sent to " +
                     target.names.server);
  }
  return Status::Ok();
}

}  // namespace vantrel
