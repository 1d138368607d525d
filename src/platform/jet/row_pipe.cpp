#include "platform/jet/row_pipe.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace vantrel::jet {
namespace {

using Row = std::vector<DbValue>;
using Batch = std::vector<Row>;

// The batches between the two threads. A batch comes back empty to the reader once loaded,
// so its rows' vectors and strings are reused instead of allocated again.
class Pipe {
 public:
  explicit Pipe(PipeLimits limits)
      : rows_per_batch_(std::max<std::size_t>(1, limits.rows_per_batch)),
        in_flight_(std::max<std::size_t>(1, limits.batches_in_flight)) {}

  // Reader: copies |row| into the batch being filled, handing the batch over when full.
  Status Push(const Row& row) {
    if (used_ == filling_.size()) filling_.emplace_back();
    filling_[used_++] = row;
    if (used_ < rows_per_batch_) return Status::Ok();
    return HandOver();
  }

  // Reader, once at the end: the last part-filled batch and how the read went.
  void Close(Status status) {
    Status handed = HandOver();
    if (status.ok()) status = std::move(handed);
    std::lock_guard<std::mutex> lock(mu_);
    reader_done_ = true;
    reader_status_ = std::move(status);
    cv_.notify_all();
  }

  // Loader: every row in order until the reader has closed and all is loaded, or |load|
  // fails.
  Status Drain(const RowSink& load) {
    for (;;) {
      Filled next;
      {
        std::unique_lock<std::mutex> lock(mu_);
        cv_.wait(lock, [&] { return !full_.empty() || reader_done_; });
        if (full_.empty()) return reader_status_;
        next = std::move(full_.front());
        full_.pop_front();
      }
      Status loaded;
      for (std::size_t i = 0; i < next.used && loaded.ok(); ++i) loaded = load(next.rows[i]);
      std::lock_guard<std::mutex> lock(mu_);
      if (!loaded.ok()) {
        loader_stopped_ = true;
        cv_.notify_all();
        return loaded;
      }
      spare_.push_back(std::move(next.rows));
      cv_.notify_all();
    }
  }

  // Loader, when it cannot go on: the reader's next row fails.
  void Stop() {
    std::lock_guard<std::mutex> lock(mu_);
    loader_stopped_ = true;
    cv_.notify_all();
  }

 private:
  struct Filled {
    Batch rows;
    std::size_t used = 0;
  };

  Status HandOver() {
    if (used_ == 0) return Status::Ok();
    std::unique_lock<std::mutex> lock(mu_);
    cv_.wait(lock, [&] { return full_.size() < in_flight_ || loader_stopped_; });
    if (loader_stopped_) return Status(ErrorCode::kStopped, "the rows are no longer wanted");
    full_.push_back(Filled{std::move(filling_), used_});
    used_ = 0;
    filling_.clear();
    if (!spare_.empty()) {
      filling_ = std::move(spare_.back());
      spare_.pop_back();
    }
    cv_.notify_all();
    return Status::Ok();
  }

  const std::size_t rows_per_batch_;
  const std::size_t in_flight_;
  // The reader's own.
  Batch filling_;
  std::size_t used_ = 0;
  // Shared, under |mu_|.
  std::mutex mu_;
  std::condition_variable cv_;
  std::deque<Filled> full_;
  std::vector<Batch> spare_;
  bool reader_done_ = false;
  bool loader_stopped_ = false;
  Status reader_status_;
};

Status ReadCatching(const std::function<Status(const RowSink& sink)>& read, const RowSink& sink) {
  try {
    return read(sink);
  } catch (const std::exception& e) {
    return Status(ErrorCode::kInternal, std::string("reading rows failed: ") + e.what());
  } catch (...) {
    return Status(ErrorCode::kInternal, "reading rows failed");
  }
}

}  // namespace

Status PipeRows(const std::function<Status(const RowSink& sink)>& read, const RowSink& load, PipeLimits limits) {
  Pipe pipe(limits);
  std::thread reader;
  try {
    reader = std::thread([&] {
      Status read_status = ReadCatching(read, [&](const Row& row) { return pipe.Push(row); });
      pipe.Close(std::move(read_status));
    });
  } catch (const std::system_error&) {
    return ReadCatching(read, load);
  }
  Status status;
  try {
    status = pipe.Drain(load);
  } catch (...) {
    pipe.Stop();
    reader.join();
    throw;
  }
  reader.join();
  return status;
}

}  // namespace vantrel::jet
