#pragma once
// Errors as values. A Status names what failed (file, table, field, server) in its message.

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace vantrel {

enum class ErrorCode {
  kOk = 0,
  kNotFound,      // a file, table, field or row that should exist does not
  kInvalidInput,  // damaged file, bad value, bad argument
  kIo,            // read/write/rename failed
  kDatabase,      // the database engine refused a statement
  kNetwork,       // connect, login, transfer
  kPermission,    // ownership or access rights
  kStopped,       // the user asked the program to stop; unwinds to the event loop
  kInternal,
};

class [[nodiscard]] Status {
 public:
  Status() = default;
  Status(ErrorCode code, std::string message) : code_(code), message_(std::move(message)) {}
  static Status Ok() { return Status(); }

  bool ok() const { return code_ == ErrorCode::kOk; }
  ErrorCode code() const { return code_; }
  const std::string& message() const { return message_; }

  // The same status with |context| put in front of the message ("context: message").
  Status WithContext(const std::string& context) const {
    if (ok()) return *this;
    return Status(code_, context + ": " + message_);
  }

 private:
  ErrorCode code_ = ErrorCode::kOk;
  std::string message_;
};

inline Status Error(ErrorCode code, std::string message) { return Status(code, std::move(message)); }

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}  // NOLINT: implicit by design
  Result(Status status) : status_(std::move(status)) {}  // NOLINT: implicit by design

  bool ok() const { return status_.ok(); }
  const Status& status() const { return status_; }
  T& value() & { return *value_; }
  const T& value() const& { return *value_; }
  T&& value() && { return std::move(*value_); }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  T& operator*() & { return *value_; }
  const T& operator*() const& { return *value_; }
  // The value, or |fallback| on an error, which is dropped: for a caller that reads a failed
  // step as its default on purpose.
  T value_or(T fallback) const& { return ok() ? *value_ : std::move(fallback); }

 private:
  Status status_;
  std::optional<T> value_;
};

}  // namespace vantrel

// Returns early from the enclosing function when |expr| is not ok. Each use has a name of
// its own, so that one inside another's argument (a lambda) does not shadow it.
#define VANTREL_RETURN_IF_ERROR(expr) \
  VANTREL_RETURN_IF_ERROR_NAMED_(expr, VANTREL_STATUS_CONCAT_(vantrel_status_, __COUNTER__))
#define VANTREL_RETURN_IF_ERROR_NAMED_(expr, name) \
  do {                                             \
    ::vantrel::Status name = (expr);               \
    if (!name.ok()) return name;                   \
  } while (0)
#define VANTREL_STATUS_CONCAT_(a, b) VANTREL_STATUS_CONCAT2_(a, b)
#define VANTREL_STATUS_CONCAT2_(a, b) a##b
