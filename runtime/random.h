// A seeded source of uniform random numbers: the same seed gives the same
// numbers on every machine and in every build, so a run on the simulated
// clock repeats exactly (tests, the monkey, the snow).
#pragma once

#include <cstdint>

namespace rt {

class Random {
 public:
  explicit Random(std::uint64_t seed = 0x9E3779B97F4A7C15ull) : state_(seed ? seed : 1) {}
  // Uniform in [0, 1).
  double next() {
    state_ ^= state_ >> 12, state_ ^= state_ << 25, state_ ^= state_ >> 27;
    return ((state_ * 2685821657736338717ull) >> 11) * (1.0 / 9007199254740992.0);
  }
  // Uniform whole number in [0, n) (0 when n is 0).
  std::uint64_t below(std::uint64_t n) {
    return n ? static_cast<std::uint64_t>(next() * n) % n : 0;
  }

 private:
  std::uint64_t state_;
};

}  // namespace rt
