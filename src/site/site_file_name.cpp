#include "site/site_file_name.h"

#include <string>

namespace vantrel::site {
namespace {

// What a file name cannot hold on either platform, and what would change the meaning of the
// pages' relative links to the name ("#" starts a fragment, "%" an escape).
constexpr std::string_view kForbidden = "/\\<>:\"|?*#%";

// The name as it appears in a message: control characters become \xNN so a status line
// or log never carries them raw.
std::string Quoted(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) {
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 0xF];
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

}  // namespace

Status CheckSiteNamePart(std::string_view part) {
  bool bad = part.find("..") != std::string_view::npos;
  for (std::size_t i = 0; i < part.size(); ++i) {
    const char c = part[i];
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F || kForbidden.find(c) != std::string_view::npos) bad = true;
    // C1 controls (UTF-8 C2 80..C2 9F): the prefix is also every page's title.
    if (u == 0xC2 && i + 1 < part.size() && static_cast<unsigned char>(part[i + 1]) <= 0x9F &&
        static_cast<unsigned char>(part[i + 1]) >= 0x80)
      bad = true;
    // U+FFFE and U+FFFF (EF BF BE, EF BF BF): no XML text can hold them, so the map link
    // that names the local map document could not name it.
    if (u == 0xEF && part.substr(i + 1, 2) == "\xBF\xBE") bad = true;
    if (u == 0xEF && part.substr(i + 1, 2) == "\xBF\xBF") bad = true;
  }
  if (!bad) return Status::Ok();
  return Error(ErrorCode::kInvalidInput, "refusing unsafe site file name " + Quoted(part));
}

Status CheckSiteFileName(std::string_view prefix, std::string_view page) {
  VANTREL_RETURN_IF_ERROR(CheckSiteNamePart(prefix));
  VANTREL_RETURN_IF_ERROR(CheckSiteNamePart(page));
  if (prefix.empty() && page.empty())
    return Error(ErrorCode::kInvalidInput,
                 "refusing unsafe site file name \"\": the site prefix is empty");
  return Status::Ok();
}

std::filesystem::path SitePath(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace vantrel::site
