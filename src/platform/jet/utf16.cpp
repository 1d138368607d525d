#include "platform/jet/utf16.h"

#include <array>

namespace vantrel::jet {
namespace {

constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Appends UTF-16 units, pairing surrogates across calls through |pending|.
void AppendUnit(std::string& out, char16_t unit, char16_t& pending) {
  if (pending != 0) {
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
      AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(pending) - 0xD800) << 10) + (unit - 0xDC00));
      pending = 0;
      return;
    }
    AppendUtf8(out, 0xFFFD);
    pending = 0;
  }
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    pending = unit;
  } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
    AppendUtf8(out, 0xFFFD);
  } else {
    AppendUtf8(out, unit);
  }
}

}  // namespace

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string Utf8FromUtf16Le(const unsigned char* data, std::size_t size) {
  std::string out;
  out.reserve(size / 2);
  char16_t pending = 0;
  for (std::size_t i = 0; i + 1 < size; i += 2)
    AppendUnit(out, static_cast<char16_t>(data[i] | (data[i + 1] << 8)), pending);
  if (pending != 0) AppendUtf8(out, 0xFFFD);
  return out;
}

std::string Utf8FromJet4Text(const unsigned char* data, std::size_t size) {
  if (size < 2 || data[0] != 0xFF || data[1] != 0xFE) return Utf8FromUtf16Le(data, size);
  std::string out;
  out.reserve(size);
  char16_t pending = 0;
  bool compressed = true;
  std::size_t i = 2;
  while (i < size) {
    if (data[i] == 0) {
      compressed = !compressed;
      ++i;
    } else if (compressed) {
      AppendUnit(out, data[i], pending);
      ++i;
    } else {
      if (i + 1 >= size) break;
      AppendUnit(out, static_cast<char16_t>(data[i] | (data[i + 1] << 8)), pending);
      i += 2;
    }
  }
  if (pending != 0) AppendUtf8(out, 0xFFFD);
  return out;
}

std::string Utf8FromCp1252(const unsigned char* data, std::size_t size) {
  std::string out;
  out.reserve(size);
  for (std::size_t i = 0; i < size; ++i) {
    const unsigned char c = data[i];
    AppendUtf8(out, c >= 0x80 && c <= 0x9F ? kCp1252High[c - 0x80] : c);
  }
  return out;
}

}  // namespace vantrel::jet
