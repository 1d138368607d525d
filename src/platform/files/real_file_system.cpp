/*
 * Carries out the program's file operations on the real disk, turning stream and std::filesystem
 * failures into Status, Result or empty values. Replacing a file goes through AtomicWriter:
 * CreateAtomic returns it already open, and the caller writes and then commits. Reads come either
 * whole or in pieces passed to a callback. No state is kept between calls here.
 */
#include "platform/files/real_file_system.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/files/atomic_writer.h"
#include "platform/files/file_identity.h"

namespace vantrel::files {
namespace fs = std::filesystem;
namespace {

// Messages of these steps are the system's reason alone: the callers name the file.
Status FromCode(const std::error_code& ec) { return Error(ErrorCode::kIo, ec.message()); }

}  // namespace

Result<std::unique_ptr<AtomicFile>> RealFileSystem::CreateAtomic(const fs::path& target) {
  AtomicPlace place;
  place.folder = target.parent_path();
  place.name = Utf8Path(target.filename());
  // A fixed name, unlike the random tail of WriteWholeFile, so the next Open for this target
  // clears what an interrupted run left.
  place.temp_name = place.name + ".tmp";
  auto file = std::make_unique<AtomicWriter>(std::move(place));
  VANTREL_RETURN_IF_ERROR(file->Open());
  return std::unique_ptr<AtomicFile>(std::move(file));
}

Result<std::string> RealFileSystem::ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Error(ErrorCode::kNotFound, "cannot be opened");
  // The extra parentheses keep this from being parsed as a function declaration.
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return Error(ErrorCode::kIo, "cannot be read");
  return bytes;
}

Status RealFileSystem::ReadPieces(const fs::path& path,
                                  const std::function<Status(std::string_view)>& each) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Error(ErrorCode::kNotFound, "cannot be opened");
  constexpr std::size_t kPiece = 1 << 20;
  std::string piece(kPiece, '\0');
  // The last short read sets the end and fail bits but still delivers its bytes, so they are
  // passed on before the loop ends. A file of 2.5 MiB comes as 1, 1 and 0.5 MiB; one of exactly 1
  // MiB needs a second read that gets nothing.
  while (in) {
    in.read(piece.data(), static_cast<std::streamsize>(kPiece));
    const auto got = static_cast<std::size_t>(in.gcount());
    if (in.bad()) return Error(ErrorCode::kIo, "cannot be read");
    if (got == 0) break;
    // The view points into the reused buffer and holds only during the call; an error from the
    // callback ends the reading and is returned.
    VANTREL_RETURN_IF_ERROR(each(std::string_view(piece.data(), got)));
  }
  if (in.bad()) return Error(ErrorCode::kIo, "cannot be read");
  return Status::Ok();
}

std::optional<FileIdentity> RealFileSystem::Identity(const fs::path& path) {
  return IdentityOf(path);
}

Result<std::vector<std::string>> RealFileSystem::ListFolder(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    names.push_back(Utf8Path(it->path().filename()));
  // A failure midway drops the names gathered so far rather than returning a partial list.
  if (ec) return FromCode(ec);
  // The system lists entries in no set order; sorting makes the result repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

Status RealFileSystem::Rename(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::rename(from, to, ec);
  return ec ? FromCode(ec) : Status::Ok();
}

Status RealFileSystem::Remove(const fs::path& path) {
  std::error_code ec;
  // A file that is not there sets no error, so removing it counts as success.
  fs::remove(path, ec);
  return ec ? FromCode(ec) : Status::Ok();
}

bool RealFileSystem::Exists(const fs::path& path) {
  std::error_code ec;
  // A path that cannot be looked at counts as not existing.
  return fs::exists(path, ec);
}

Status RealFileSystem::CreateFolders(const fs::path& folder) {
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return Status::Ok();
  // Sets ec afresh, so an error left by the check above does not count.
  fs::create_directories(folder, ec);
  return ec ? FromCode(ec) : Status::Ok();
}

std::optional<DateTime> RealFileSystem::ModifiedTime(const fs::path& path) {
  std::error_code ec;
  const auto written = fs::last_write_time(path, ec);
  if (ec) return std::nullopt;
  // The file clock may have another epoch than the system clock, so it is converted before
  // to_time_t.
  const auto system = std::chrono::file_clock::to_sys(written);
  const std::time_t seconds = std::chrono::system_clock::to_time_t(
      std::chrono::time_point_cast<std::chrono::seconds>(system));
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) return std::nullopt;
  // tm counts years from 1900 and months from 0: 126 and 0 become January 2026.
  return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                  local.tm_hour,        local.tm_min,     local.tm_sec};
}

}  // namespace vantrel::files
