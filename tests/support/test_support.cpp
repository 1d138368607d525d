/*
 * Holds the test helpers that need only the standard library: whole-file reads and writes, sorted
 * folder listings, and small builders and parsers of text. The file helpers report no failure of
 * their own: an unreadable file reads as empty and a folder that cannot be opened has no names, so
 * a test notices by comparing contents. TempDir ends here, while its constructor differs by
 * platform.
 */
#include "support/test_support.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace vantrel::test_support {

namespace fs = std::filesystem;

TempDir::~TempDir() {
  // A destructor must not throw, so a folder that cannot be removed is left behind silently.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::vector<std::string> TempDir::Names() const { return FileNames(path_); }

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<unsigned char> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string FileUrl(const fs::path& folder) {
  const std::u8string generic = folder.generic_u8string();
  const std::string text(generic.begin(), generic.end());
  // The address needs three slashes: "/tmp/x" brings the third itself, "C:/Users/x" gets it added.
  return "file://" + std::string(!text.empty() && text.front() == '/' ? "" : "/") + text;
}

std::vector<std::string> FileNames(const fs::path& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  // On an error the iterator starts out equal to the end, so the loop does not run. The listing
  // order is unspecified, hence the sort.
  for (const auto& entry : fs::directory_iterator(dir, ec))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string Crlf(std::string_view text) {
  std::string out;
  for (char c : text) {
    // Expects bare LF: a line that already ends in CR LF would get a second CR.
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string PatternBytes(std::size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  unsigned x = seed * 2654435761u + 1;
  for (auto& b : bytes) {
    // A linear congruential step that wraps in unsigned arithmetic. The byte is taken from bits 16
    // to 23, because the lowest bits of such a sequence repeat after a few steps.
    x = x * 1103515245u + 12345u;
    b = static_cast<char>(x >> 16);
  }
  return bytes;
}

std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      // Nothing can be escaped inside single quotes, so the string is closed, an escaped quote
      // added and the string opened again: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::vector<std::string> SanitizerEnvironment() {
  std::vector<std::string> env;
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
  }
  return env;
}

std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  bool quoted = false;
  // Marks a row that has begun, so a last line without LF is kept while a text ending in LF adds
  // no empty row.
  bool any = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
      any = true;
    } else if (c == ',') {
      row.push_back(std::move(field));
      // A moved-from string has no specified value, so it is emptied before the next field.
      field.clear();
    } else if (c == '\n') {
      row.push_back(std::move(field));
      field.clear();
      rows.push_back(std::move(row));
      row.clear();
      any = false;
    } else if (c != '\r') {
      field += c;
      any = true;
    }
  }
  if (any || !row.empty()) {
    row.push_back(std::move(field));
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace vantrel::test_support
