/*
 * Shuffles a 256-byte permutation by the key, then XORs |data| in place with the keystream drawn
 * from it; each call starts afresh.
 */
#include "jet_writer/rc4.h"

#include <array>
#include <utility>

namespace jet_writer {

void Rc4Apply(std::span<const std::uint8_t> key, std::span<std::uint8_t> data) {
  std::array<std::uint8_t, 256> s{};
  for (int i = 0; i < 256; ++i) s[i] = static_cast<std::uint8_t>(i);
  unsigned j = 0;
  for (unsigned i = 0; i < 256; ++i) {
    // The key repeats over the 256 steps and must not be empty.
    j = (j + s[i] + key[i % key.size()]) & 0xFF;
    std::swap(s[i], s[j]);
  }
  unsigned a = 0;
  unsigned b = 0;
  for (std::uint8_t& byte : data) {
    a = (a + 1) & 0xFF;
    b = (b + s[a]) & 0xFF;
    std::swap(s[a], s[b]);
    byte ^= s[(s[a] + s[b]) & 0xFF];
  }
}

}  // namespace jet_writer
