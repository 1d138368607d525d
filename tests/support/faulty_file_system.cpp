#include "support/faulty_file_system.h"

#include <fstream>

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

// With pieces or a stop set, the file is read here, one piece at a time as it is handed
// out, so a change made to it during the read shows in the later pieces.
Status FaultyFileSystem::ReadPieces(const std::filesystem::path& path,
                                    const std::function<Status(std::string_view)>& each) {
  if (read_piece == 0 && !read_on) return real_.ReadPieces(path, each);
  std::ifstream in;
  in.rdbuf()->pubsetbuf(nullptr, 0);  // each piece read from the file as it is now
  in.open(path, std::ios::binary);
  if (!in) return Error(ErrorCode::kNotFound, "cannot be opened");
  std::string piece(read_piece == 0 ? std::size_t{1} << 20 : read_piece, '\0');
  std::size_t read = 0;
  for (;;) {
    in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    if (in.bad()) return Error(ErrorCode::kIo, "cannot be read");
    if (got == 0) return Status::Ok();
    VANTREL_RETURN_IF_ERROR(each(std::string_view(piece.data(), got)));
    read += got;
    if (read_on && !read_on(read)) return Status::Ok();
  }
}

}  // namespace vantrel::test_support
