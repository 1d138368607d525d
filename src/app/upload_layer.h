#pragma once
// The upload connections of the program, built from its settings.

#include <memory>

#include "seams/event_pump.h"
#include "seams/ftp.h"
#include "shell/settings.h"

namespace vantrel::app {

// |pump| keeps the window alive while a transfer waits; it outlives the factory.
std::unique_ptr<FtpFactory> MakeUploadLayer(const shell::Settings& settings, EventPump* pump);

}  // namespace vantrel::app
