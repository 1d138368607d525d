#pragma once
// Writes a file under a temporary name beside its target and renames it into place only
// when every byte is written: readers see the old file or the new one, never part of one,
// and a failure leaves no temporary file behind.

#include <cstdint>
#include <filesystem>
#include <span>

#include "common/status.h"

namespace jet_writer {

vantrel::Status WriteFileAtomically(const std::filesystem::path& path,
                                    std::span<const std::uint8_t> bytes);

}  // namespace jet_writer
