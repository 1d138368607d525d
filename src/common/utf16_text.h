#pragma once
// UTF-16, the text form of Windows' file names, command lines and environment. The program
// keeps UTF-8 inside and converts only where it calls the system.

#include <string>
#include <string_view>

namespace vantrel {

// |text| in UTF-16. A byte that does not start a valid UTF-8 sequence (also an overlong
// form, an encoded surrogate or a code past U+10FFFF) is taken as a Windows-1252 character
// of its own, so no text turns into a NUL or loses a character on the way.
std::u16string Utf16FromUtf8(std::string_view text);

// |text| in UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf8FromUtf16(std::u16string_view text);

}  // namespace vantrel
