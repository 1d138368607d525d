/*
 * Converts stored text to UTF-8, with appending functions that do the work and wrappers that
 * return a new string. The two UTF-16 paths share AppendUnit and keep a high surrogate in a local
 * |pending| until the next unit shows whether it has a partner. ASCII takes shortcuts past
 * AppendUnit, which are open only while nothing is pending. Each path flushes a surrogate left
 * over at the end as U+FFFD.
 */
#include "platform/jet/utf16.h"

#include "common/utf8.h"

#include <array>

namespace vantrel::jet {
namespace {

// Appends UTF-16 units, pairing surrogates across calls through |pending|.
void AppendUnit(std::string& out, char16_t unit, char16_t& pending) {
  if (pending != 0) {
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
      // D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
      AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(pending) - 0xD800) << 10) + (unit - 0xDC00));
      pending = 0;
      return;
    }
    // The unpaired high surrogate is replaced, and the current unit still goes through the cases
    // below: D800 0041 gives U+FFFD and then A.
    AppendUtf8(out, 0xFFFD);
    pending = 0;
  }
  if (unit < 0x80) {
    out.push_back(static_cast<char>(unit));
  } else if (unit >= 0xD800 && unit <= 0xDBFF) {
    pending = unit;
  } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
    AppendUtf8(out, 0xFFFD);
  } else {
    AppendUtf8(out, unit);
  }
}

// The length of the run of ASCII bytes (1..0x7F) at the start of [data, data + size).
std::size_t AsciiRun(const unsigned char* data, std::size_t size) {
  std::size_t n = 0;
  while (n < size && data[n] != 0 && data[n] < 0x80) ++n;
  return n;
}

}  // namespace

void AppendUtf8FromUtf16Le(std::string& out, const unsigned char* data, std::size_t size) {
  char16_t pending = 0;
  // An odd last byte is ignored, as it makes no whole unit.
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    if (data[i + 1] == 0 && data[i] < 0x80 && pending == 0) {
      out += static_cast<char>(data[i]);
      continue;
    }
    AppendUnit(out, static_cast<char16_t>(data[i] | (data[i + 1] << 8)), pending);
  }
  if (pending != 0) AppendUtf8(out, 0xFFFD);
}

void AppendUtf8FromJet4Text(std::string& out, const unsigned char* data, std::size_t size) {
  if (size < 2 || data[0] != 0xFF || data[1] != 0xFE) return AppendUtf8FromUtf16Le(out, data, size);
  char16_t pending = 0;
  bool compressed = true;
  std::size_t i = 2;
  while (i < size) {
    // The toggle is tested before the mode, so it works in both. FF FE 41 00 2D 4E 00 42 reads as
    // A, U+4E2D, B.
    if (data[i] == 0) {
      compressed = !compressed;
      ++i;
    } else if (compressed) {
      // With a surrogate pending the run must wait, or its text would land ahead of the
      // replacement character.
      if (pending == 0) {
        // Most stored text is plain ASCII: copy each run at once.
        if (const std::size_t run = AsciiRun(data + i, size - i); run > 0) {
          out.append(reinterpret_cast<const char*>(data + i), run);
          i += run;
          continue;
        }
      }
      AppendUnit(out, data[i], pending);
      ++i;
    } else {
      // Half a unit at the end is dropped; leaving by break still reaches the flush of |pending|.
      if (i + 1 >= size) break;
      AppendUnit(out, static_cast<char16_t>(data[i] | (data[i + 1] << 8)), pending);
      i += 2;
    }
  }
  if (pending != 0) AppendUtf8(out, 0xFFFD);
}

void AppendUtf8FromCp1252(std::string& out, const unsigned char* data, std::size_t size) {
  // One byte per character is a lower bound; characters from 0x80 up take more and may grow the
  // string again.
  out.reserve(out.size() + size);
  for (std::size_t i = 0; i < size; ++i) {
    const unsigned char c = data[i];
    if (c < 0x80)
      out.push_back(static_cast<char>(c));
    else
      AppendUtf8(out, CharFromCp1252(c));
  }
}

std::string Utf8FromUtf16Le(const unsigned char* data, std::size_t size) {
  std::string out;
  out.reserve(size / 2);
  AppendUtf8FromUtf16Le(out, data, size);
  return out;
}

std::string Utf8FromJet4Text(const unsigned char* data, std::size_t size) {
  std::string out;
  out.reserve(size);
  AppendUtf8FromJet4Text(out, data, size);
  return out;
}

std::string Utf8FromCp1252(const unsigned char* data, std::size_t size) {
  std::string out;
  out.reserve(size);
  AppendUtf8FromCp1252(out, data, size);
  return out;
}

}  // namespace vantrel::jet
