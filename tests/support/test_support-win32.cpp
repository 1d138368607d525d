// The parts of the test helpers that differ by platform: the temporary folder's creation and
// running programs, here with the Windows API and UTF-16 at its doors.

#include <windows.h>

#include <cstdio>
#include <memory>
#include <random>
#include <stdexcept>

#include "platform/win32/wide_text.h"
#include "support/test_support.h"

namespace vantrel::test_support {

namespace fs = std::filesystem;
using win32::WideFromUtf8;

TempDir::TempDir(std::string_view prefix) {
  std::random_device random;
  const fs::path base = fs::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    char tail[16];
    std::snprintf(tail, sizeof tail, "-%08x", static_cast<unsigned>(random()));
    const fs::path candidate = base / fs::u8path(std::string(prefix) + tail);
    std::error_code ec;
    if (fs::create_directory(candidate, ec)) {
      path_ = candidate;
      return;
    }
    if (ec) throw std::runtime_error("cannot create " + candidate.string() + ": " + ec.message());
  }
  throw std::runtime_error("no free temporary folder name under " + base.string());
}

namespace {

struct HandleCloser {
  void operator()(HANDLE handle) const { ::CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

// One argument as the C runtime's command-line parser reads it back.
std::wstring QuoteArgument(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  for (auto it = arg.begin();; ++it) {
    std::size_t backslashes = 0;
    while (it != arg.end() && *it == L'\\') {
      ++it;
      ++backslashes;
    }
    if (it == arg.end()) {
      out.append(backslashes * 2, L'\\');
      break;
    }
    if (*it == L'"') {
      out.append(backslashes * 2 + 1, L'\\');
    } else {
      out.append(backslashes, L'\\');
    }
    out.push_back(*it);
  }
  out.push_back(L'"');
  return out;
}

UniqueHandle OpenForChild(const fs::path& path, bool write) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE handle = ::CreateFileW(path.c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                nullptr);
  return UniqueHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

}  // namespace

CommandResult RunShell(const std::string& command) {
  CommandResult result;
  // cmd.exe /c, Windows' shell.
  std::FILE* pipe = ::_wpopen(WideFromUtf8(command).c_str(), L"rb");
  if (pipe == nullptr) return result;
  char buffer[65536];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, got);
  result.exit_code = ::_pclose(pipe);
  return result;
}

CommandResult RunCommand(const Command& command) {
  CommandResult result;
  if (command.args.empty()) return result;
  std::wstring line;
  for (const auto& arg : command.args) {
    if (!line.empty()) line.push_back(L' ');
    line += QuoteArgument(WideFromUtf8(arg));
  }
  // Exactly |env|, plus SystemRoot: without it a Windows program cannot start its sockets.
  std::wstring block;
  bool has_system_root = false;
  for (const auto& entry : command.env) {
    const std::wstring wide = WideFromUtf8(entry);
    if (::_wcsnicmp(wide.c_str(), L"SYSTEMROOT=", 11) == 0) has_system_root = true;
    block += wide;
    block.push_back(L'\0');
  }
  if (!has_system_root) {
    wchar_t root[MAX_PATH];
    const DWORD length = ::GetEnvironmentVariableW(L"SystemRoot", root, MAX_PATH);
    if (length > 0 && length < MAX_PATH) {
      block += L"SystemRoot=";
      block += root;
      block.push_back(L'\0');
    }
  }
  block.push_back(L'\0');

  UniqueHandle in = OpenForChild(L"NUL", false);
  UniqueHandle out = OpenForChild(command.out_file, true);
  UniqueHandle err = OpenForChild(command.err_file, true);
  if (!in || !out || !err) return result;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in.get();
  startup.hStdOutput = out.get();
  startup.hStdError = err.get();
  PROCESS_INFORMATION process{};
  const std::wstring program = WideFromUtf8(command.args[0]);
  if (!::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE,
                        CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, block.data(), nullptr,
                        &startup, &process)) {
    return result;
  }
  UniqueHandle child(process.hProcess);
  UniqueHandle thread(process.hThread);
  // The child holds its own copies; ours must be closed before the files are read back.
  in.reset();
  out.reset();
  err.reset();
  const auto limit = static_cast<DWORD>(command.limit.count());
  if (::WaitForSingleObject(child.get(), limit) == WAIT_TIMEOUT) {
    ::TerminateProcess(child.get(), 1);
    ::WaitForSingleObject(child.get(), INFINITE);
    result.timed_out = true;
  } else {
    DWORD code = 0;
    if (::GetExitCodeProcess(child.get(), &code)) result.exit_code = static_cast<int>(code);
  }
  result.out = ReadFile(command.out_file);
  result.err = ReadFile(command.err_file);
  return result;
}

}  // namespace vantrel::test_support
