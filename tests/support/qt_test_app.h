#pragma once
// The one QApplication of the test binary, made on first use on the offscreen platform and
// destroyed when the test run ends (before the program's static objects go).

class QApplication;

namespace vantrel::test_support {

QApplication& TestApp();

}  // namespace vantrel::test_support
