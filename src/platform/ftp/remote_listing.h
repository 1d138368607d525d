#pragma once
// Sizes of uploaded files as a server's folder listing shows them, for servers that cannot
// report a size by SIZE.

#include <cstdint>
#include <optional>
#include <string_view>

namespace vantrel::ftp {

// The size of the file |name| in an MLSD listing ("size=1234;type=file;... name" lines);
// nullopt when the listing has no file of that name or gives it no size.
std::optional<std::int64_t> SizeFromMlsd(std::string_view listing, std::string_view name);

// The same from a LIST listing in the Unix form ("-rw-r--r-- 1 owner group 1234 Mar 7 14:05
// name") or the DOS form ("03-07-26  02:05PM  1234 name"). Folders and links never match.
std::optional<std::int64_t> SizeFromList(std::string_view listing, std::string_view name);

}  // namespace vantrel::ftp
