#include "support/faulty_file_system.h"

namespace vantrel::test_support {
namespace {

class FaultyFile final : public AtomicFile {
 public:
  FaultyFile(std::unique_ptr<AtomicFile> real, const WriteFault& fault)
      : real_(std::move(real)), fault_(fault) {}

  Status Write(std::string_view bytes) override {
    if (real_ == nullptr) return Error(ErrorCode::kInternal, "no file is open");
    if (fault_) {
      Status injected = fault_(written_);
      if (!injected.ok()) {
        real_.reset();  // the temporary file goes, as after a real failed write
        failed_ = FileStep::kWrite;
        return injected;
      }
    }
    Status written = real_->Write(bytes);
    if (written.ok()) written_ += bytes.size();
    return written;
  }
  Status Commit() override {
    if (real_ == nullptr) return Error(ErrorCode::kInternal, "no file is open");
    return real_->Commit();
  }
  FileStep FailedStep() const override { return real_ ? real_->FailedStep() : failed_; }

 private:
  std::unique_ptr<AtomicFile> real_;
  WriteFault fault_;
  std::size_t written_ = 0;
  FileStep failed_ = FileStep::kNone;
};

}  // namespace

Result<std::unique_ptr<AtomicFile>> FaultyFileSystem::CreateAtomic(const std::filesystem::path& target) {
  Result<std::unique_ptr<AtomicFile>> real = real_.CreateAtomic(target);
  if (!real.ok() || !fault) return real;
  return std::unique_ptr<AtomicFile>(std::make_unique<FaultyFile>(std::move(real).value(), fault));
}

Status FaultyFileSystem::ReadPieces(const std::filesystem::path& path,
                                    const std::function<Status(std::string_view)>& each) {
  if (read_piece == 0 && !read_on) return real_.ReadPieces(path, each);
  std::size_t read = 0;
  bool ended = false;
  return real_.ReadPieces(path, [&](std::string_view piece) -> Status {
    const std::size_t size = read_piece == 0 ? piece.size() : read_piece;
    for (std::size_t at = 0; at < piece.size() && !ended; at += size) {
      const std::string_view part = piece.substr(at, size);
      VANTREL_RETURN_IF_ERROR(each(part));
      read += part.size();
      if (read_on && !read_on(read)) ended = true;
    }
    return Status::Ok();
  });
}

}  // namespace vantrel::test_support
