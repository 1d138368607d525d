/*
 * Queues work under lock_ for a single thread. Add starts that thread on first use; Run takes
 * pieces from the front and does each with the lock released. The destructor sets ending_, and Run
 * returns only once the queue is empty.
 */
#include "platform/ftp/release_later.h"

#include <system_error>
#include <utility>

namespace vantrel::ftp {

ReleaseLater::~ReleaseLater() {
  {
    const std::lock_guard<std::mutex> hold(lock_);
    // Set under lock_, so Run cannot miss the wake between its check and its sleep.
    ending_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
  // Left over only when the thread never started.
  for (auto& work : waiting_) work();
}

void ReleaseLater::Add(std::function<void()> work) {
  std::unique_lock<std::mutex> hold(lock_);
  if (!thread_.joinable() && !ending_) {
    try {
      thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
    }
  }
  if (!thread_.joinable() || ending_ || waiting_.size() >= kMostWaiting) {
    hold.unlock();
    work();
    return;
  }
  waiting_.push_back(std::move(work));
  hold.unlock();
  wake_.notify_one();
}

void ReleaseLater::Drain() {
  std::unique_lock<std::mutex> hold(lock_);
  done_.wait(hold, [this] { return waiting_.empty() && !busy_; });
}

void ReleaseLater::Run() {
  std::unique_lock<std::mutex> hold(lock_);
  for (;;) {
    wake_.wait(hold, [this] { return ending_ || !waiting_.empty(); });
    if (waiting_.empty()) return;  // ending, and nothing left
    std::function<void()> work = std::move(waiting_.front());
    waiting_.pop_front();
    // With the last piece taken, waiting_ is empty while it still runs; busy_ keeps Drain waiting.
    busy_ = true;
    hold.unlock();
    work();
    hold.lock();
    busy_ = false;
    if (waiting_.empty()) done_.notify_all();
  }
}

}  // namespace vantrel::ftp
