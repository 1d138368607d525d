// ReleaseLater: work done later, on a thread of its own, none of it lost.

#include "platform/ftp/release_later.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vantrel::ftp {
namespace {

// Holds the object's thread inside its first piece of work until Open().
class Gate {
 public:
  void Wait() { opened_.wait(); }
  void Open() { open_.set_value(); }

 private:
  std::promise<void> open_;
  std::shared_future<void> opened_ = open_.get_future().share();
};

TEST(ReleaseLater, DoesEveryPieceInOrderOffTheCallersThread) {
  std::mutex lock;
  std::vector<int> done;
  std::vector<std::thread::id> where;
  const auto caller = std::this_thread::get_id();
  {
    ReleaseLater later;
    for (int i = 0; i < 50; ++i)
      later.Add([&, i] {
        const std::lock_guard<std::mutex> hold(lock);
        done.push_back(i);
        where.push_back(std::this_thread::get_id());
      });
    later.Drain();
    const std::lock_guard<std::mutex> hold(lock);
    ASSERT_EQ(50u, done.size());
  }
  for (int i = 0; i < 50; ++i) EXPECT_EQ(i, done[static_cast<std::size_t>(i)]);
  for (const auto& id : where) EXPECT_NE(caller, id);
}

TEST(ReleaseLater, EndingDoesWhatIsLeftAndAFullQueueIsDoneAtOnce) {
  Gate gate;
  std::atomic<int> done{0};
  std::atomic<int> inline_runs{0};
  const auto caller = std::this_thread::get_id();
  {
    ReleaseLater later;
    later.Add([&] {
      gate.Wait();
      ++done;
    });
    // The thread is held in the first piece: the rest waits, up to the limit.
    for (std::size_t i = 0; i < ReleaseLater::kMostWaiting + 3; ++i)
      later.Add([&] {
        if (std::this_thread::get_id() == caller) ++inline_runs;
        ++done;
      });
    // Only the first piece may be taken off the queue; what does not fit runs at once.
    EXPECT_GE(inline_runs.load(), 3);
    EXPECT_LE(inline_runs.load(), 4);
    gate.Open();
  }
  EXPECT_EQ(static_cast<int>(ReleaseLater::kMostWaiting) + 4, done.load());
}

}  // namespace
}  // namespace vantrel::ftp
