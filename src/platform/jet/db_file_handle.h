#pragma once
// What the copy of the database file (db_file.h) needs of the platform: the file opened for
// reading whatever else has it open, its identity, reads at an offset, and memory for a copy
// whose pages can be given back one by one.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "common/status.h"
#include "platform/jet/db_file.h"

namespace vantrel::jet {

class DbFileHandle {
 public:
  virtual ~DbFileHandle() = default;
  // Device, inode, size and times of the open file (no first page); kInvalidInput naming
  // |path| when it is not a regular file.
  virtual Result<FileIdentity> Stat(const std::string& path) = 0;
  // Reads up to |size| bytes at |offset|; a file that ends early gives fewer.
  virtual Result<std::size_t> ReadAt(char* into, std::size_t size, std::int64_t offset,
                                     const std::string& path) = 0;
};

// Opens |path| for reading. Fails with kNotFound ("no such database file"), kInvalidInput
// (a folder), kPermission or kIo, each naming the file.
Result<std::unique_ptr<DbFileHandle>> OpenDbFile(const std::string& path);

// Memory for a copy of |size| bytes that ReleaseImageBytes can give back; null when there
// is none.
std::shared_ptr<char> AllocateImageMemory(std::size_t size);

}  // namespace vantrel::jet
