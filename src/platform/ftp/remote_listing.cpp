#include "platform/ftp/remote_listing.h"

#include <cctype>
#include <charconv>
#include <string>
#include <vector>

namespace vantrel::ftp {
namespace {

// Calls |line| for each line of |listing| without its CR LF.
template <typename Fn>
void ForEachLine(std::string_view listing, Fn&& line) {
  while (!listing.empty()) {
    const size_t end = listing.find('\n');
    std::string_view one = listing.substr(0, end);
    listing.remove_prefix(end == std::string_view::npos ? listing.size() : end + 1);
    while (!one.empty() && one.back() == '\r') one.remove_suffix(1);
    line(one);
  }
}

std::optional<std::int64_t> Number(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    const size_t start = i;
    while (i < text.size() && text[i] != ' ') ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

// The part of |line| before " " + |name| at its end, or nullopt: the name is the whole tail
// of the line, so a file whose name merely ends the same way does not match.
std::optional<std::string_view> BeforeName(std::string_view line, std::string_view name) {
  if (line.size() <= name.size() || line.substr(line.size() - name.size()) != name)
    return std::nullopt;
  const std::string_view before = line.substr(0, line.size() - name.size());
  if (before.back() != ' ') return std::nullopt;
  return before;
}

}  // namespace

std::optional<std::int64_t> SizeFromMlsd(std::string_view listing, std::string_view name) {
  std::optional<std::int64_t> found;
  ForEachLine(listing, [&](std::string_view line) {
    // "fact=value;fact=value; name": the facts end at the first blank.
    const size_t blank = line.find(' ');
    if (found || blank == std::string_view::npos || line.substr(blank + 1) != name) return;
    std::optional<std::int64_t> size;
    bool is_file = false;
    std::string_view facts = line.substr(0, blank);
    while (!facts.empty()) {
      const size_t semi = facts.find(';');
      const std::string_view fact = facts.substr(0, semi);
      facts.remove_prefix(semi == std::string_view::npos ? facts.size() : semi + 1);
      const size_t eq = fact.find('=');
      if (eq == std::string_view::npos) continue;
      const std::string_view key = fact.substr(0, eq);
      const std::string_view value = fact.substr(eq + 1);
      if (EqualNoCase(key, "size")) size = Number(value);
      if (EqualNoCase(key, "type")) is_file = EqualNoCase(value, "file");
    }
    if (is_file) found = size;
  });
  return found;
}

std::optional<std::int64_t> SizeFromList(std::string_view listing, std::string_view name) {
  std::optional<std::int64_t> found;
  ForEachLine(listing, [&](std::string_view line) {
    if (found) return;
    const auto before = BeforeName(line, name);
    if (!before) return;
    const std::vector<std::string_view> words = Words(*before);
    if (words.empty()) return;
    const std::string_view mode = words.front();
    if (mode.size() == 10 && std::string_view("-dlcbps").find(mode[0]) != std::string_view::npos) {
      // Unix: mode, links, owner[, group], size, month, day, time or year.
      if (mode[0] != '-' || words.size() < 7) return;
      found = Number(words[words.size() - 4]);
      return;
    }
    // DOS: date, time, size or <DIR>.
    if (words.size() == 3) found = Number(words[2]);
  });
  return found;
}

}  // namespace vantrel::ftp
