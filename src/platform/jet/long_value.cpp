/*
 * Collects the bytes of a Memo or OLE value from wherever its header says they are. ReadLongValue
 * reads the flags and either copies the bytes behind the header or has AppendRow fetch them from
 * one row or from a chain of rows. Problems travel back as text, where an empty string means
 * success.
 */
#include "platform/jet/long_value.h"

#include "common/number_text.h"
#include "platform/jet/usage_map.h"

namespace vantrel::jet {
namespace {

constexpr unsigned kInline = 0x80;
constexpr unsigned kOneRow = 0x40;
constexpr std::size_t kNextPointer = 4;

std::string OnPage(std::uint32_t page, const std::string& what) {
  return "long value on page " + IntText(static_cast<std::int64_t>(page)) + ": " + what;
}

// Appends the bytes of long-value row |pg_row| after its first |skip| bytes; |next| gets the
// row's first four bytes when it is a piece of a chain.
std::string AppendRow(const PageSource& pages, const JetFormat& format, std::uint32_t pg_row,
                      std::size_t skip, std::string& out, std::uint32_t* next) {
  // The reference packs the page above the low byte and the row into it: 0x12305 is row 5 of page
  // 0x123.
  const std::uint32_t page = pg_row >> 8;
  auto span = FindRow(pages, format, page, pg_row & 0xFF);
  if (!span.ok()) return "long value: " + span.status().message();
  const unsigned char* p = pages.Page(page);
  const std::size_t size = span.value().end - span.value().start;
  // Also guards the read of |next| below: a caller that asks for it passes a skip of four, so
  // those bytes exist.
  if (size < skip) return OnPage(page, "row too short");
  const unsigned char* row = p + span.value().start;
  if (next) *next = Le32(row);
  out.append(reinterpret_cast<const char*>(row + skip), size - skip);
  return "";
}

}  // namespace

std::string ReadLongValue(const PageSource& pages, const JetFormat& format, const unsigned char* field,
                          std::size_t size, std::string& out) {
  out.clear();
  if (size < kLongValueHeader) return "long value header cut short";
  const std::size_t length = Le32(field) & 0x00FFFFFF;
  const unsigned flags = field[3];
  std::uint32_t pg_row = Le32(field + 4);
  if (flags & kInline) {
    out.assign(reinterpret_cast<const char*>(field + kLongValueHeader), size - kLongValueHeader);
    return "";
  }
  if (flags & kOneRow) return AppendRow(pages, format, pg_row, 0, out, nullptr);
  if (flags != 0) return "unknown long value form";
  if (length > pages.page_count() * pages.page_size()) return "long value longer than the file";
  for (std::size_t pieces = 0; pg_row != 0; ++pieces) {
    // A chain without a loop cannot have more pieces than this limit allows for, one page each.
    if (pieces >= pages.page_count()) return OnPage(pg_row >> 8, "chain of pieces forms a loop");
    std::uint32_t next = 0;
    if (std::string problem = AppendRow(pages, format, pg_row, kNextPointer, out, &next); !problem.empty())
      return problem;
    // One page of slack lets the last piece run past the declared length; resize cuts the surplus
    // off.
    if (out.size() > length + pages.page_size()) return OnPage(pg_row >> 8, "chain longer than its value");
    pg_row = next;
  }
  if (out.size() < length) return "long value chain ends early";
  out.resize(length);
  return "";
}

}  // namespace vantrel::jet
