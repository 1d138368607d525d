#pragma once
// Who may do what to a file or folder, from its owner and its access list, and folders made
// for the running user alone. The accounts that are always trusted besides the user are the
// system (LocalSystem), the administrators and TrustedInstaller: they can take any file of a
// Windows machine anyway.

#include <cstdint>
#include <string>
#include <vector>

#include "common/status.h"

namespace vantrel::win32 {

// Access rights asked about (a subset of the access mask bits of the access list's entries).
// Reading: the data, or the right to change the access list or the owner, which gives it.
inline constexpr std::uint32_t kReadRights = 0x00000001u    // FILE_READ_DATA
                                             | 0x00040000u  // WRITE_DAC
                                             | 0x00080000u  // WRITE_OWNER
                                             | 0x10000000u  // GENERIC_ALL
                                             | 0x80000000u;  // GENERIC_READ
// Writing: data, entries of a folder, removal, the access list or the owner.
inline constexpr std::uint32_t kWriteRights = 0x00000002u    // FILE_WRITE_DATA, FILE_ADD_FILE
                                              | 0x00000004u  // FILE_APPEND_DATA, FILE_ADD_SUBDIRECTORY
                                              | 0x00000040u  // FILE_DELETE_CHILD
                                              | 0x00010000u  // DELETE
                                              | 0x00040000u  // WRITE_DAC
                                              | 0x00080000u  // WRITE_OWNER
                                              | 0x10000000u  // GENERIC_ALL
                                              | 0x40000000u;  // GENERIC_WRITE

struct AccessFacts {
  bool owner_is_user = false;
  std::string owner;  // the owner's account name (DOMAIN\name), or its SID text
  // Accounts other than the user and the trusted ones granted any of the rights asked about,
  // by name; "Everyone" for a missing access list, which grants everything to everyone.
  std::vector<std::string> others;
};

// The owner and the access list of the file or folder |path| (links and junctions are not
// followed). Fails naming |path| when it cannot be opened or read.
Result<AccessFacts> ReadAccessFacts(const std::string& path, std::uint32_t rights);

// Creates the folder |path| (its parent must exist) owned by the running user with an access
// list of its own: full control for the user, the system and the administrators, inherited
// by what is made inside it, nothing inherited from the parent. An existing folder is left
// as it is and is no error.
Status CreateUserFolder(const std::string& path);

// "A, B and C".
std::string JoinNames(const std::vector<std::string>& names);

}  // namespace vantrel::win32
