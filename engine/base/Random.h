// A seeded random source with results that are the same on every platform
// (the standard distributions are not), so seeded runs repeat exactly.
#pragma once

#include <cstdint>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { reseed(seed); }
  void reseed(uint64_t seed);
  uint32_t nextU32();
  // Uniform in [0, 1).
  double next01();
  // Uniform integer in [lo, hi] (both included); lo > hi gives lo.
  int range(int lo, int hi);
  // Uniform real in [lo, hi).
  float rangef(float lo, float hi);

 private:
  uint64_t s_[2];
};

// The process-wide source the game seeds at start (and tests reseed).
Random& globalRandom();

}  // namespace engine
