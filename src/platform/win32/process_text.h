#pragma once
// The running program's command line and environment as UTF-8, read from their UTF-16
// forms, so no text goes through a code page.

#include <string>
#include <vector>

namespace vantrel::win32 {

// The arguments as the C runtime splits them (CommandLineToArgvW), the program first.
std::vector<std::string> CommandLineArguments();
// "NAME=value" for every variable of the environment.
std::vector<std::string> EnvironmentEntries();
// The value of the variable |name|; empty when it is not set.
std::string EnvironmentValue(const std::string& name);

}  // namespace vantrel::win32
