#include <windows.h>
#include <shellapi.h>

#include <cwchar>

#include "platform/win32/process_text.h"
#include "platform/win32/wide_text.h"

namespace vantrel::win32 {

std::vector<std::string> CommandLineArguments() {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::string> args;
  if (wide == nullptr) return args;
  for (int i = 0; i < count; ++i) args.push_back(Utf8FromWide(wide[i]));
  ::LocalFree(wide);
  return args;
}

std::vector<std::string> EnvironmentEntries() {
  std::vector<std::string> entries;
  wchar_t* block = ::GetEnvironmentStringsW();
  if (block == nullptr) return entries;
  for (const wchar_t* entry = block; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
    // Entries of the drives' current folders ("=C:=C:\...") are no variables.
    if (entry[0] != L'=') entries.push_back(Utf8FromWide(entry));
  }
  ::FreeEnvironmentStringsW(block);
  return entries;
}

std::string EnvironmentValue(const std::string& name) {
  const std::wstring wide = WideFromUtf8(name);
  std::wstring value(256, L'\0');
  for (;;) {
    const DWORD length = ::GetEnvironmentVariableW(wide.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (length == 0) return {};
    if (length < value.size()) return Utf8FromWide(std::wstring_view(value.data(), length));
    value.resize(length);
  }
}

}  // namespace vantrel::win32
