#pragma once
// The upload connections of the program, built from its settings.

#include <map>
#include <memory>

#include "common/status.h"
#include "seams/event_pump.h"
#include "seams/ftp.h"
#include "shell/settings.h"

namespace vantrel::app {

// |pump| keeps the window alive while a transfer waits; it outlives the factory.
std::unique_ptr<FtpFactory> MakeUploadLayer(const shell::Settings& settings, EventPump* pump);

// Whether the feed server's address (FeedHost, empty: none) can be connected to: a scheme
// it uploads with, a host, a port from 1 to 65535, no account inside. Checked when the
// settings are read, so a service with an address that can never work does not start, and
// a reload keeps the good one. The message names where it was set (VANTREL_FEEDHOST when
// |env| has it, else FeedHost in |settings_file|), never the value.
Status CheckFeedAddress(const shell::Settings& settings, const std::string& settings_file,
                        const std::map<std::string, std::string>& env);

}  // namespace vantrel::app
