#pragma once
// Text conversions of the Jet file format to UTF-8.

#include <cstddef>
#include <string>

#include "common/utf8.h"

namespace vantrel::jet {

// UTF-16 little-endian (surrogate pairs joined, a lone surrogate becomes U+FFFD).
std::string Utf8FromUtf16Le(const unsigned char* data, std::size_t size);

// A Jet 4 text value: UTF-16LE, or, when it starts with FF FE, the compressed form in which
// single bytes are characters U+0001..U+00FF and each 00 byte toggles two-byte mode.
std::string Utf8FromJet4Text(const unsigned char* data, std::size_t size);

// Windows-1252 (Jet 3 text).
std::string Utf8FromCp1252(const unsigned char* data, std::size_t size);

// The same conversions appending to |out|, so a caller can reuse one string.
void AppendUtf8FromUtf16Le(std::string& out, const unsigned char* data, std::size_t size);
void AppendUtf8FromJet4Text(std::string& out, const unsigned char* data, std::size_t size);
void AppendUtf8FromCp1252(std::string& out, const unsigned char* data, std::size_t size);

inline void AppendUtf8FromLatin1(std::string& out, unsigned char c) { vantrel::AppendUtf8(out, c); }

}  // namespace vantrel::jet
