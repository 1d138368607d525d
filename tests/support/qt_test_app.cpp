#include "support/qt_test_app.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <clocale>
#include <cstdlib>
#include <memory>

namespace vantrel::test_support {
namespace {

class QtAppEnvironment final : public ::testing::Environment {
 public:
  QApplication& App() {
    if (app_ == nullptr) {
      // No display in a test run: Qt draws into memory and has no system tray.
      setenv("QT_QPA_PLATFORM", "offscreen", 1);
      app_ = std::make_unique<QApplication>(argc_, argv_);
      // Other areas' tests in this binary expect the C numeric rules.
      std::setlocale(LC_NUMERIC, "C");
      QApplication::setQuitOnLastWindowClosed(false);
    }
    return *app_;
  }
  // A QApplication left to static destruction tears down after Qt's own statics and crashes.
  void TearDown() override { app_.reset(); }

 private:
  int argc_ = 1;
  char name_[14] = "vantrel_tests";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
};

// gtest owns the environment and tears it down after the last test.
QtAppEnvironment* const kAppEnvironment =
    static_cast<QtAppEnvironment*>(::testing::AddGlobalTestEnvironment(new QtAppEnvironment));

}  // namespace

QApplication& TestApp() { return kAppEnvironment->App(); }

}  // namespace vantrel::test_support
