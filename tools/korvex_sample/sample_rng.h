#pragma once
// The generator's source of chance: splitmix64, so that one seed gives the same database on
// every machine and library version (the standard distributions are not specified
// bit for bit).

#include <cstddef>
#include <cstdint>

namespace korvex_sample {

class SampleRng {
 public:
  explicit SampleRng(std::uint64_t seed) : state_(seed) {}

  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }

  // Uniform in [0, 1), 53 bits.
  double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

  // Uniform in lo..hi, both included; lo when hi < lo.
  std::int64_t Between(std::int64_t lo, std::int64_t hi) {
    if (hi <= lo) return lo;
    const auto span = static_cast<unsigned __int128>(static_cast<std::uint64_t>(hi - lo) + 1);
    return lo + static_cast<std::int64_t>((span * Next()) >> 64);
  }

  // Uniform in [lo, hi).
  double Real(double lo, double hi) { return lo + (hi - lo) * Unit(); }

  bool Chance(double probability) { return Unit() < probability; }

  template <typename T, std::size_t N>
  const T& Pick(const T (&items)[N]) {
    return items[static_cast<std::size_t>(Between(0, static_cast<std::int64_t>(N) - 1))];
  }

  // An independent stream for one part of the database, so that a change in how much one
  // table draws does not reshuffle every other table.
  SampleRng Fork(std::uint64_t salt) { return SampleRng(Next() ^ (salt * 0xD1B54A32D192ED03ULL)); }

 private:
  std::uint64_t state_;
};

}  // namespace korvex_sample
