// The parts of the test helpers that differ by platform: the temporary folder's creation and
// running programs, here with the Windows API and UTF-16 at its doors.

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <stdexcept>
#include <thread>

#include "platform/win32/wide_text.h"
#include "support/test_support.h"

namespace vantrel::test_support {

namespace fs = std::filesystem;
using win32::WideFromUtf8;

// Every temporary folder's name has letters outside ASCII and the code pages, so a path that
// goes through a narrow conversion anywhere fails its test.
constexpr std::string_view kWideLetters = "-\xC5\x81\xC3\xB3" "d\xC5\xBA";  // "-Łódź"

// The tail is eight hex digits from random_device, tried up to a hundred times. create_directory
// returns true only when it made the folder itself, so path_ never names a folder that was there
// before, which matters because the destructor deletes everything under it.
TempDir::TempDir(std::string_view prefix) {
  std::random_device random;
  const fs::path base = fs::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    char tail[16];
    std::snprintf(tail, sizeof tail, "-%08x", static_cast<unsigned>(random()));
    const fs::path candidate = base / fs::u8path(std::string(prefix) + std::string(kWideLetters) + tail);
    std::error_code ec;
    if (fs::create_directory(candidate, ec)) {
      path_ = candidate;
      return;
    }
    // False with no error code means the name is taken, and the loop draws another tail. A real
    // error, such as a missing parent folder, would meet every name alike, so it ends the search
    // at once.
    if (ec) throw std::runtime_error("cannot create " + candidate.string() + ": " + ec.message());
  }
  throw std::runtime_error("no free temporary folder name under " + base.string());
}

namespace {

// unique_ptr skips its deleter for null but not for INVALID_HANDLE_VALUE, so a failed CreateFileW
// must be turned away or made null before it is wrapped.
struct HandleCloser {
  void operator()(HANDLE handle) const { ::CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

}  // namespace

void RewriteInPlace(const fs::path& path, std::string_view bytes, bool keep_time) {
  // File times have a coarse tick: give this change a time of its own.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // OPEN_EXISTING keeps the file the same and fails when it is not there. The sharing flags admit
  // other handles that read, write or delete it, as long as those share in turn.
  HANDLE opened = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | FILE_WRITE_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (opened == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + path.string());
  UniqueHandle file(opened);
  // Read before the write, which moves the modification time that |keep_time| has to bring back.
  FILETIME created{}, accessed{}, written{};
  if (!::GetFileTime(opened, &created, &accessed, &written))
    throw std::runtime_error("cannot read the times of " + path.string());
  DWORD done = 0;
  LARGE_INTEGER end{};
  // The file is cut at the byte count: 3 bytes written over a 10-byte file leave 7 old ones behind
  // until SetEndOfFile ends it at offset 3.
  end.QuadPart = static_cast<LONGLONG>(bytes.size());
  if (!::WriteFile(opened, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) ||
      done != bytes.size() || !::SetFilePointerEx(opened, end, nullptr, FILE_BEGIN) || !::SetEndOfFile(opened))
    throw std::runtime_error("cannot rewrite " + path.string());
  // The null creation and access times leave those two as they are.
  if (keep_time && !::SetFileTime(opened, nullptr, nullptr, &written))
    throw std::runtime_error("cannot set the times of " + path.string());
}

namespace {

// One argument as the C runtime's command-line parser reads it back.
std::wstring QuoteArgument(const std::wstring& arg) {
  // An empty argument must still be quoted, or it would vanish from the line and shift those after
  // it.
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  for (auto it = arg.begin();; ++it) {
    // Backslashes are special to the parser only in front of a quote, so a run is counted first
    // and written once the character after it is known.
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
      // One backslash before a quote becomes three: two that read back as one, and one that
      // escapes the quote.
      out.append(backslashes * 2 + 1, L'\\');
    } else {
      out.append(backslashes, L'\\');
    }
    out.push_back(*it);
  }
  out.push_back(L'"');
  return out;
}

// The TRUE in |inherit| marks the handle as one a child may receive. A failed open comes back as
// null, so the caller can test the pointer.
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
    // Windows ignores case in variable names, so any spelling counts. 11 is the length of
    // "SYSTEMROOT=".
    if (::_wcsnicmp(wide.c_str(), L"SYSTEMROOT=", 11) == 0) has_system_root = true;
    block += wide;
    block.push_back(L'\0');
  }
  if (!has_system_root) {
    wchar_t root[MAX_PATH];
    const DWORD length = ::GetEnvironmentVariableW(L"SystemRoot", root, MAX_PATH);
    // On success the length leaves out the terminator; for a value that does not fit it is the
    // size needed, and |root| holds nothing usable.
    if (length > 0 && length < MAX_PATH) {
      block += L"SystemRoot=";
      block += root;
      block.push_back(L'\0');
    }
  }
  // A second null after the last entry's own ends the block.
  block.push_back(L'\0');

  UniqueHandle in = OpenForChild(L"NUL", false);
  UniqueHandle out = OpenForChild(command.out_file, true);
  UniqueHandle err = OpenForChild(command.err_file, true);
  // This return and the one after a failed start leave exit_code at -1, the mark of a program that
  // did not run.
  if (!in || !out || !err) return result;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in.get();
  startup.hStdOutput = out.get();
  startup.hStdError = err.get();
  PROCESS_INFORMATION process{};
  const std::wstring program = WideFromUtf8(command.args[0]);
  // CreateProcessW may write into the command line, so it gets the string's own buffer. The
  // program's path goes separately and unquoted, and TRUE lets the child inherit the three
  // handles.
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
  // TerminateProcess only asks for the end, so the second wait makes sure the child is gone before
  // its files are read. exit_code stays -1 then.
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
