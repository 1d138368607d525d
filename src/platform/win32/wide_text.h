#pragma once
// Text at the doors of the Windows API: UTF-8 inside the program, UTF-16 in wchar_t for
// every call that takes or gives a file name, a command line or an environment.

#include <string>
#include <string_view>

namespace vantrel::win32 {

// See Utf16FromUtf8 and Utf8FromUtf16: stray bytes read as Windows-1252, lone surrogates
// become U+FFFD.
std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);

// The system's text for a GetLastError() code, without the line end, with the number:
// "Access is denied. (error 5)".
std::string ErrorText(unsigned long code);

}  // namespace vantrel::win32
