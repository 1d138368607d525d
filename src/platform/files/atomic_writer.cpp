// AtomicWriter's buffering and WriteWholeFile, the same on every platform.

#include "platform/files/atomic_writer.h"

#include <random>

namespace vantrel::files {
namespace {

// Also the size from which Write stops copying a piece into the buffer and hands it straight to
// WriteOut.
constexpr std::size_t kBufferBytes = std::size_t{64} * 1024;

}  // namespace

AtomicWriter::AtomicWriter(AtomicPlace place) : place_(std::move(place)) {}

// After a successful Commit this does nothing to the disk: Finish has already reset file_ and
// temp_made_.
AtomicWriter::~AtomicWriter() { Abandon(); }

std::filesystem::path AtomicWriter::TempPath() const {
  const std::filesystem::path temp(std::u8string(place_.temp_name.begin(), place_.temp_name.end()));
  return place_.folder.empty() ? temp : place_.folder / temp;
}

Status AtomicWriter::Write(std::string_view bytes) {
  if (file_ == -1) return Error(ErrorCode::kInternal, "no file is open");
  // An exact fit stays buffered: 100 bytes and then 65436 make 65536, and one byte more drains
  // them first.
  if (buffer_.size() + bytes.size() <= kBufferBytes) {
    buffer_.append(bytes);
    return Status::Ok();
  }
  // The earlier bytes must go out before the new ones, or the file would be out of order.
  VANTREL_RETURN_IF_ERROR(Drain());
  if (bytes.size() >= kBufferBytes) return WriteOut(bytes);
  buffer_.append(bytes);
  return Status::Ok();
}

Status AtomicWriter::Drain() {
  if (buffer_.empty()) return Status::Ok();
  Status written = WriteOut(buffer_);
  // Emptied on failure too; WriteOut has then given the file up, so a later Write or Commit finds
  // file_ at -1.
  buffer_.clear();
  return written;
}

Status AtomicWriter::Commit() {
  if (file_ == -1) return Error(ErrorCode::kInternal, "no file is open");
  VANTREL_RETURN_IF_ERROR(Drain());
  return Finish();
}

Status WriteWholeFile(const std::filesystem::path& path, std::string_view bytes) {
  std::random_device random;
  AtomicPlace place;
  place.folder = path.parent_path();
  place.name = Utf8Path(path.filename());
  place.temp_name = place.name + ".tmp" + std::to_string(random() % 1000000);
  AtomicWriter file(place);
  const std::string temp = file.TempPath().string();
  // Failures to write, sync and close share the "cannot write" text; the system's reason stays at
  // the end.
  auto failed = [&](const Status& status) {
    std::string what = "cannot write " + temp;
    if (file.FailedStep() == FileStep::kClearTemp || file.FailedStep() == FileStep::kCreate)
      what = "cannot create " + temp;
    if (file.FailedStep() == FileStep::kRename)
      what = "cannot rename " + temp + " to " + path.string();
    return Error(ErrorCode::kIo, what + ": " + status.message());
  };
  // Returning early is enough to clean up, as the destructor of the local writer removes the
  // temporary file.
  if (Status opened = file.Open(); !opened.ok()) return failed(opened);
  if (Status written = file.Write(bytes); !written.ok()) return failed(written);
  if (Status committed = file.Commit(); !committed.ok()) return failed(committed);
  return Status::Ok();
}

std::string Utf8Path(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace vantrel::files
