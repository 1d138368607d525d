#include "common/replacing_file.h"

#include <cerrno>
#include <system_error>

namespace vantrel {

ReplacingFile::ReplacingFile(std::string kind, WriteFault fault)
    : kind_(std::move(kind)), fault_(std::move(fault)) {}

ReplacingFile::~ReplacingFile() { Abandon(); }

Status ReplacingFile::Open(const std::filesystem::path& target) {
  if (IsOpen())
    return Error(ErrorCode::kInternal, "cannot open " + kind_ + " " + target.string() + ": " +
                                           kind_ + " " + target_.string() + " is still open");
  target_ = target;
  temp_ = target;
  temp_ += ".tmp";
  written_ = 0;
  file_.clear();
  errno = 0;
  file_.open(temp_, std::ios::out | std::ios::binary | std::ios::trunc);
  if (!file_.is_open()) {
    const int error_number = errno;
    temp_.clear();
    return Error(ErrorCode::kIo, "cannot open " + kind_ + " " + target_.string() + ": " +
                                     std::generic_category().message(error_number));
  }
  return Status::Ok();
}

Status ReplacingFile::Fail(const std::string& what, int error_number) {
  Abandon();
  std::string reason = error_number != 0 ? std::generic_category().message(error_number)
                                         : std::string("write failed");
  return Error(ErrorCode::kIo,
               "cannot " + what + " " + kind_ + " " + target_.string() + ": " + reason);
}

Status ReplacingFile::Write(std::string_view text) {
  if (!IsOpen())
    return Error(ErrorCode::kInternal, "no " + kind_ + " is open for " + target_.string());
  if (fault_) {
    Status injected = fault_(written_);
    if (!injected.ok()) {
      Abandon();
      return Error(injected.code(),
                   "cannot write " + kind_ + " " + target_.string() + ": " + injected.message());
    }
  }
  errno = 0;
  file_.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!file_) return Fail("write", errno);
  written_ += text.size();
  return Status::Ok();
}

Status ReplacingFile::WriteLine(std::string_view text) {
  VANTREL_RETURN_IF_ERROR(Write(text));
  return Write("\r\n");
}

Status ReplacingFile::Close() {
  if (!IsOpen())
    return Error(ErrorCode::kInternal, "no " + kind_ + " is open for " + target_.string());
  errno = 0;
  file_.flush();
  if (!file_) return Fail("write", errno);
  errno = 0;
  file_.close();
  if (!file_) return Fail("write", errno);
  std::error_code ec;
  std::filesystem::rename(temp_, target_, ec);
  if (ec) {
    Abandon();
    return Error(ErrorCode::kIo,
                 "cannot replace " + kind_ + " " + target_.string() + ": " + ec.message());
  }
  temp_.clear();
  return Status::Ok();
}

void ReplacingFile::Abandon() {
  if (file_.is_open()) file_.close();
  file_.clear();
  if (!temp_.empty()) {
    std::error_code ec;
    std::filesystem::remove(temp_, ec);  // a folder that is gone has nothing to clean up
    temp_.clear();
  }
}

}  // namespace vantrel
