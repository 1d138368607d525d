#pragma once
// Little-endian stores into a byte buffer. Every multi-byte field of the file is
// little-endian, whatever the machine.

#include <bit>
#include <cstdint>
#include <cstring>

namespace jet_writer {

inline void PutU8(std::uint8_t* at, unsigned value) { at[0] = static_cast<std::uint8_t>(value); }

inline void PutU16(std::uint8_t* at, unsigned value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

inline void PutU32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline void PutU64(std::uint8_t* at, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline void PutF32(std::uint8_t* at, float value) {
  PutU32(at, std::bit_cast<std::uint32_t>(value));
}
inline void PutF64(std::uint8_t* at, double value) {
  PutU64(at, std::bit_cast<std::uint64_t>(value));
}

inline std::uint16_t GetU16(const std::uint8_t* at) {
  return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

inline std::uint32_t GetU32(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
         (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

// A reference to a row: row number in the low byte, page number above it.
inline std::uint32_t PageRow(std::uint32_t page, unsigned row) { return (page << 8) | row; }

}  // namespace jet_writer
