/*
 * Creates a file for binary writing and fails if the path already exists.
 */
#include "jet4/atomic_file.h"

namespace jet4 {

std::FILE* OpenNewFile(const std::filesystem::path& path) { return std::fopen(path.c_str(), "wbx"); }

}  // namespace jet4
