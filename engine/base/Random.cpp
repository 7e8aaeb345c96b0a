/*
 * Generates seeded pseudo-random numbers: a seed is spread into two state words, and the integer
 * and real ranges all derive from nextU32.
 */
#include "engine/base/Random.h"

namespace engine {

namespace {
uint64_t splitmix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
}  // namespace

void Random::reseed(uint64_t seed) {
  // splitmix advances seed in place, so the two words differ.
  s_[0] = splitmix(seed);
  s_[1] = splitmix(seed);
}

// xorshift128+
uint32_t Random::nextU32() {
  uint64_t s1 = s_[0];
  const uint64_t s0 = s_[1];
  s_[0] = s0;
  s1 ^= s1 << 23;
  s_[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
  return uint32_t((s_[1] + s0) >> 32);
}

double Random::next01() { return nextU32() / 4294967296.0; }

int Random::range(int lo, int hi) {
  if (hi <= lo) return lo;
  // 64-bit arithmetic keeps the full int range from overflowing. For range(1, 6) the span is 6,
  // and a draw of 0.5 gives 1 + 3 = 4.
  uint64_t span = uint64_t(int64_t(hi) - lo) + 1;
  return int(lo + int64_t(next01() * double(span)));
}

float Random::rangef(float lo, float hi) { return lo + float(next01()) * (hi - lo); }

Random& globalRandom() {
  static Random r;
  return r;
}

}  // namespace engine
