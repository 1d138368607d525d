#pragma once
// Memo and OLE values: a 12-byte header in the row, followed by the value itself (inline) or
// pointing to one long-value row or to a chain of them on other pages.

#include <cstddef>
#include <string>

#include "platform/jet/jet_format.h"
#include "platform/jet/page_source.h"

namespace vantrel::jet {

inline constexpr std::size_t kLongValueHeader = 12;

// Replaces |out| with the stored bytes of the value whose field is [field, field + size).
// Returns "" or what is wrong, naming the long-value page where the damage is. A chain is
// bounded by its declared length and by the file's pages, so damage cannot make it loop.
std::string ReadLongValue(const PageSource& pages, const JetFormat& format, const unsigned char* field,
                          std::size_t size, std::string& out);

}  // namespace vantrel::jet
