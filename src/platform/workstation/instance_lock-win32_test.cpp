#include "platform/workstation/instance_lock.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace vantrel::workstation {
namespace {

// A lock taken through one open of the file keeps out every other open of it, in this
// process as in another one; it is free again once its holder is gone.
TEST(InstanceLock, KeepsOutASecondHolderUntilTheFirstEnds) {
  test_support::TempDir dir("vantrel-lock");
  const std::string path = (dir.path() / "vantrel.lock").string();
  {
    auto first = InstanceLock::Acquire(path);
    ASSERT_TRUE(first.ok()) << first.status().message();
    ASSERT_NE(nullptr, *first);
    auto second = InstanceLock::Acquire(path);
    ASSERT_TRUE(second.ok()) << second.status().message();
    EXPECT_EQ(nullptr, *second) << "second holder got the lock";
  }
  auto again = InstanceLock::Acquire(path);
  ASSERT_TRUE(again.ok()) << again.status().message();
  EXPECT_NE(nullptr, *again);

  auto unusable = InstanceLock::Acquire((dir.path() / "no such folder" / "vantrel.lock").string());
  EXPECT_FALSE(unusable.ok());
}

}  // namespace
}  // namespace vantrel::workstation
