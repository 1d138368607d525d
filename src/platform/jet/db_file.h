#pragma once
// The database file as states: what tells one state of Korvex.mdb from another without
// reading its tables, and one consistent copy of a state.
//
// A state is the file's identity (device, inode, size, modification and change times) plus
// the bytes of its first page. The dispatch product rewrites the file in place or replaces
// it; either changes the change time, so an equal identity means an unchanged file. A copy
// is checked against the identity taken before it was read: a file written while it was
// copied is read again.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "common/status.h"
#include "platform/jet/jet_format.h"

namespace vantrel::jet {

// A Jet 4 file is at most 2 GB; anything larger is not a database and is never read.
inline constexpr std::int64_t kMaxDatabaseBytes = static_cast<std::int64_t>(kMaxFileBytes);

struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modified_ns = 0;
  std::int64_t changed_ns = 0;
  std::string first_page;  // the first 4096 bytes (fewer in a shorter file)

  bool operator==(const FileIdentity&) const = default;
};

// The identity of |path| now: stat and one read of the first page. Fails with kNotFound
// ("no such database file"), kInvalidInput (not a regular file, larger than a database can
// be), kPermission or kIo, each naming the file.
Result<FileIdentity> ReadFileIdentity(const std::string& path);

// One consistent copy of the whole file. |owner| keeps |bytes| alive. The copy is private
// memory, so it stays as it was whatever happens to the file (a mapping of the file would
// change with it, and fault when the file is cut short).
struct FileImage {
  FileIdentity identity;
  std::string_view bytes;
  std::shared_ptr<const void> owner;
};

// Gives the memory of the whole memory pages inside [offset, offset + size) of |image|
// back to the system, for parts of the file that will not be read again; those bytes then
// read as zeros.
void ReleaseImageBytes(const FileImage& image, std::size_t offset, std::size_t size);

// Called after each copy is read and before it is checked (attempt 1, 2, ...): lets a test
// rewrite the file at the worst moment.
using AfterCopyHook = std::function<void(int attempt)>;

// Copies the whole file into memory (one buffer of its size) and checks that the file is
// the same before and after; when it changed meanwhile, copies again, up to |attempts| times
// with a short pause between. Fails as ReadFileIdentity does, or with kIo naming the file
// when it kept changing.
Result<FileImage> ReadFileImage(const std::string& path, int attempts,
                                const AfterCopyHook& after_copy = nullptr);

}  // namespace vantrel::jet
