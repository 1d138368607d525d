#pragma once
// The database file as states: what tells one state of Korvex.mdb from another without
// reading its tables, and one consistent copy of a state.
//
// A state is the file's identity (device, inode, size, modification and change times) plus
// the bytes of its first page. The dispatch product rewrites the file in place or replaces
// it; either changes the change time, so an equal identity means an unchanged file, as far
// as the file system keeps its times up to date. Not all do: Windows only promises the
// times of a file once the handle that wrote it is closed, and the dispatch product keeps
// its database open; and a file system's clock may not move between two writes. So the
// content is checked as well, by a hash over all of it: a copy is taken whole only when the
// identity before and after it and a second read of the file agree with it, and a cycle
// takes a kept state only when the file still holds the content it was read from.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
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
  std::uint64_t content = 0;  // content value (PieceHash) of |bytes|, as copied
  std::string_view bytes;
  std::shared_ptr<const void> owner;
};

// Gives the memory of the whole memory pages inside [offset, offset + size) of |image|
// back to the system, for parts of the file that will not be read again; those bytes then
// read as zeros.
void ReleaseImageBytes(const FileImage& image, std::size_t offset, std::size_t size);

// Gives the memory freed so far back to the system, where its allocator keeps it: threads
// started after it allocate from memory of their own, not from that.
void ReturnFreedMemory();

// The content value (PieceHash) of the whole file |path| as it is now; nullopt when the
// file got shorter while it was read. Fails as ReadFileIdentity does.
Result<std::optional<std::uint64_t>> ReadContentHash(const std::string& path);

// What tests do to the file at the worst moments.
struct FileHooks {
  // Called after each copy is read and before it is checked (attempt 1, 2, ...).
  std::function<void(int attempt)> after_copy;
  // Applied to every identity read: a file system that does not keep a file's times up to
  // date while it is written.
  std::function<void(FileIdentity&)> identity;
  // Called before a new copy is checked to have held still (attempt 1, 2, ...).
  std::function<void(int attempt)> before_settled;
  // Called on the thread that loads |table| once its rows are in and its pages of the copy
  // are given back; a failure fails the table there, as a store out of memory would.
  std::function<Status(const std::string& table)> rows_in;
};

// The failure of a read of |path| that found the file changing at each of |attempts|.
Status KeptChanging(const std::string& path, int attempts);

// The identity of |path| as ReadFileIdentity gives it, with |hooks| applied.
Result<FileIdentity> ReadFileIdentity(const std::string& path, const FileHooks& hooks);

// Copies the whole file into memory (one buffer of its size) and checks that the file is
// the same before and after, and that a second read of it has the same content; when it
// changed meanwhile, copies again, up to |attempts| times with a short pause between. Fails
// as ReadFileIdentity does, or with kIo naming the file when it kept changing.
Result<FileImage> ReadFileImage(const std::string& path, int attempts, const FileHooks& hooks = {});

}  // namespace vantrel::jet
