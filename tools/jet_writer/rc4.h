#pragma once
// RC4 stream cipher; applying it twice with the same key gives back the input.

#include <cstddef>
#include <cstdint>
#include <span>

namespace jet_writer {

void Rc4Apply(std::span<const std::uint8_t> key, std::span<std::uint8_t> data);

}  // namespace jet_writer
