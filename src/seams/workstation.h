#pragma once
// What the form needs to know about the machine it runs on. The real one is
// workstation::PosixWorkstation.

#include <string>
#include <vector>

#include "common/status.h"

namespace vantrel {

class Workstation {
 public:
  virtual ~Workstation() = default;
  // The working folder for the site files, created when missing, without a trailing
  // separator. Fails when no candidate folder can be used; the message lists what was tried.
  virtual Result<std::string> GetWorkDir() = 0;
  virtual std::string NetComputerName() const = 0;
  // The full month names in the workstation's language, January first; empty for English.
  virtual std::vector<std::string> MonthNames() const { return {}; }
};

}  // namespace vantrel
