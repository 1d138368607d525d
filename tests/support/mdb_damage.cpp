/*
 * Loads the whole file into memory, clears the type byte of each table definition page that holds
 * the column's name, and writes the file back only when a page matched.
 */
#include "support/mdb_damage.h"

#include <fstream>
#include <iterator>
#include <string>

namespace vantrel::test_support {

bool DamageTableDefinition(const std::filesystem::path& mdb, std::string_view column) {
  constexpr std::size_t kPageSize = 4096;  // Jet 4
  constexpr char kTableDefinition = 0x02;
  std::string bytes;
  {
    std::ifstream in(mdb, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Column names are stored as UTF-16LE in a definition.
  std::string name;
  // Each char gets a zero high byte, so this fits ASCII names: "ID" becomes 49 00 44 00.
  for (const char c : column) {
    name.push_back(c);
    name.push_back('\0');
  }
  bool damaged = false;
  // Starts at the second page because the first is the file's header, and skips a partial page at
  // the end.
  for (std::size_t at = kPageSize; at + kPageSize <= bytes.size(); at += kPageSize) {
    const std::string_view page(bytes.data() + at, kPageSize);
    if (page[0] == kTableDefinition && page.find(name) != std::string_view::npos) {
      bytes[at] = 0;
      damaged = true;
    }
  }
  if (!damaged) return false;
  std::ofstream out(mdb, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace vantrel::test_support
