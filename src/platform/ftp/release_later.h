#pragma once
// Work that can wait, done on a thread of its own: letting go of files a folder upload
// replaced. Dropping the last name of a large page frees its blocks, and a file system
// that tells the disk of freed blocks waits for the disk there; the upload that replaced
// the page need not wait with it.
//
// The thread starts with the first piece of work and ends with the object, which first
// does what is left. When no thread can be had, work is done at once by the caller.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace vantrel::ftp {

class ReleaseLater {
 public:
  ReleaseLater() = default;
  ~ReleaseLater();
  ReleaseLater(const ReleaseLater&) = delete;
  ReleaseLater& operator=(const ReleaseLater&) = delete;

  // |work| runs later, in the order given, on the object's thread; it must not throw.
  void Add(std::function<void()> work);
  // Returns once everything added so far has been done.
  void Drain();

  // Work beyond this many pieces waiting runs at once in Add, so a thread that falls behind
  // cannot gather files without end.
  static constexpr std::size_t kMostWaiting = 256;

 private:
  void Run();

  std::mutex lock_;  // of everything below
  std::condition_variable wake_;
  std::condition_variable done_;
  std::deque<std::function<void()>> waiting_;
  bool busy_ = false;  // the thread is doing a piece of work
  bool ending_ = false;
  std::thread thread_;
};

}  // namespace vantrel::ftp
