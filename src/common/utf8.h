#pragma once
// UTF-8 and Windows-1252, the two text forms the program meets: UTF-8 everywhere inside,
// Windows-1252 in older stored values.

#include <cstddef>
#include <string>
#include <string_view>

namespace vantrel {

void AppendUtf8(std::string& out, char32_t c);

// Decodes the character at |pos| and moves |pos| past it. A byte that does not start a
// valid UTF-8 sequence is taken as a Windows-1252 character of its own.
char32_t NextUtf8Char(std::string_view text, std::size_t& pos);

// The character of a Windows-1252 code. The five codes the code page leaves undefined map to
// the C1 control characters of the same number, so all 256 codes map one to one.
char32_t CharFromCp1252(unsigned char code);
// The Windows-1252 code of |c|, or -1 when the code page has none.
int Cp1252FromChar(char32_t c);

}  // namespace vantrel
