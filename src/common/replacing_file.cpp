/*
 * Collects text in an atomic file and commits it over the target on Close. A non-null file_ is the
 * open state: Open sets it, while Close, Abandon or a failed Write clears it.
 */
#include "common/replacing_file.h"

namespace vantrel {

ReplacingFile::ReplacingFile(std::string kind, FileSystem& files)
    : kind_(std::move(kind)), files_(files) {}

ReplacingFile::~ReplacingFile() { Abandon(); }

Status ReplacingFile::Open(const std::filesystem::path& target) {
  if (IsOpen())
    return Error(ErrorCode::kInternal, "cannot open " + kind_ + " " + target.string() + ": " +
                                           kind_ + " " + target_.string() + " is still open");
  // Set before the file is created, so even after a failed Open the target is the new path and the
  // count is 0.
  target_ = target;
  written_ = 0;
  content_ = ContentHash();
  Result<std::unique_ptr<AtomicFile>> file = files_.CreateAtomic(target);
  if (!file.ok())
    return Error(ErrorCode::kIo,
                 "cannot open " + kind_ + " " + target_.string() + ": " + file.status().message());
  file_ = std::move(file).value();
  return Status::Ok();
}

Status ReplacingFile::Write(std::string_view text) {
  if (!IsOpen())
    return Error(ErrorCode::kInternal, "no " + kind_ + " is open for " + target_.string());
  Status written = file_->Write(text);
  if (written.ok()) {
    // Size and hash advance only after a successful write, so they describe the same bytes.
    written_ += text.size();
    content_.Add(text);
    return written;
  }
  // Dropping the file here makes later writes and Close fail, so text with a gap is never
  // committed.
  Abandon();
  return Error(ErrorCode::kIo,
               "cannot write " + kind_ + " " + target_.string() + ": " + written.message());
}

Status ReplacingFile::WriteLine(std::string_view text) {
  VANTREL_RETURN_IF_ERROR(Write(text));
  return Write("\r\n");
}

Status ReplacingFile::Close() {
  if (!IsOpen())
    return Error(ErrorCode::kInternal, "no " + kind_ + " is open for " + target_.string());
  Status committed = file_->Commit();
  // Read before reset() destroys the file; it decides between "cannot replace" and "cannot write"
  // in the message.
  const bool renaming = file_->FailedStep() == FileStep::kRename;
  file_.reset();
  if (committed.ok()) return committed;
  return Error(ErrorCode::kIo, std::string(renaming ? "cannot replace " : "cannot write ") + kind_ +
                                   " " + target_.string() + ": " + committed.message());
}

void ReplacingFile::Abandon() { file_.reset(); }

}  // namespace vantrel
