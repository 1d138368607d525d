#include <gtest/gtest.h>

#include "support/form_rig.h"

namespace vantrel::shell {
namespace {

using namespace test_support;

TEST(frmVantrelP, AppDirEndsWithoutASeparator) {
  struct Case {
    const char* dispatch_dir;
    const char* app_dir;
  };
  const Case kCases[] = {{"/srv/korvex", "/srv/korvex"},
                         {"/srv/korvex/", "/srv/korvex"},
                         {"/srv/korvex//", "/srv/korvex"},
                         {"/", "/"}};
  FormRig rig(FixtureData(), false);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.dispatch_dir);
    rig.settings.DispatchDir = c.dispatch_dir;
    EXPECT_EQ(c.app_dir, rig.form->AppDir());
  }
}

}  // namespace
}  // namespace vantrel::shell
