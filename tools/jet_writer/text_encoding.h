#pragma once
// Text as the file stores it: UTF-16 code units, either plainly (two bytes each) or in the
// compressed form, which starts FF FE and then holds one byte per character, a 00 byte
// switching between one-byte and two-byte characters. Readers recognise the compressed form
// by its FF FE prefix alone, so a plain value must never begin with U+FEFF.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace jet_writer {

// UTF-8 to UTF-16 (characters outside the BMP become surrogate pairs); nullopt when |text|
// is not well-formed UTF-8 (overlong forms, encoded surrogates, past U+10FFFF, truncated).
std::optional<std::u16string> Utf8ToUtf16(std::string_view text);

// Whether |text| has a stored form. Only a value that starts with U+FEFF can lack one: it
// must use the compressed form's two-byte mode, which cannot hold U+0000 or any U+xx00.
bool HasStoredForm(std::u16string_view text);

// Appends the stored form of |text| to |out|. The compressed form is used when every
// character is U+0001..U+00FF, there are at least 3 of them and at most |max_compressed|.
// Requires HasStoredForm(text).
void AppendStoredText(std::u16string_view text, std::size_t max_compressed,
                      std::vector<std::uint8_t>& out);

// UCS-2 little-endian bytes, as names and the password are stored.
void AppendUcs2(std::u16string_view text, std::vector<std::uint8_t>& out);

}  // namespace jet_writer

namespace jet_writer {

// AppendStoredText for UTF-8 input (which must be well-formed), without converting plain
// ASCII through a UTF-16 string.
void AppendStoredUtf8(std::string_view text, std::size_t max_compressed,
                      std::vector<std::uint8_t>& out);

}  // namespace jet_writer
