#pragma once
// The --help text of vantrel.exe and vantrelw.exe: the options, the settings file's places
// on Windows, every environment variable (never a value), the stop requests and the exit
// codes.

#include <string>

namespace vantrel::app {

std::string WindowsHelpText();

}  // namespace vantrel::app
