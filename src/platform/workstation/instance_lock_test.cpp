#include "platform/workstation/instance_lock.h"

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace vantrel::workstation {
namespace {

// The lock must keep out another process (flock locks are per open file, so a second open
// in the same process would see it too) and be free again once the holder is gone.
TEST(InstanceLock, KeepsOutASecondProcessUntilTheFirstEnds) {
  const test_support::TempDir dir("vantrel-lock");
  const std::string path = dir.Sub("vantrel.lock");
  {
    auto first = InstanceLock::Acquire(path);
    ASSERT_TRUE(first.ok()) << first.status().message();
    ASSERT_NE(nullptr, *first);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      auto second = InstanceLock::Acquire(path);
      ::_exit(second.ok() && *second == nullptr ? 0 : 1);
    }
    int wstatus = 0;
    ASSERT_EQ(child, ::waitpid(child, &wstatus, 0));
    EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0) << "second process got the lock";
  }
  auto again = InstanceLock::Acquire(path);
  ASSERT_TRUE(again.ok());
  EXPECT_NE(nullptr, *again);
  again->reset();
}

}  // namespace
}  // namespace vantrel::workstation
