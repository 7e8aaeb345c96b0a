// A seeded monkey on the game driver: random taps (on the screen and on the scene's nodes),
// drags, arcs, long presses, bursts of taps, pauses, the back key, the home button and the
// host sending the game to the background and back. Each event's randomness comes from the
// monkey's own source, so one seed replays the same events; after each event the driver's
// error lines are checked.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/Random.h"
#include "tests/support/GameDriver.h"

namespace testsupport {

// The monkey's settings: SNACK_MONKEY_SEED (default 1) and SNACK_MONKEY_EVENTS (the events
// of the whole monkey suite, shared evenly by its cases; `defaultEvents` when unset).
struct MonkeySettings {
  uint64_t seed = 1;
  long events = 0;
};
MonkeySettings monkeySettings(long defaultEvents);

// A seed mixed from a base seed and a name or a number (splitmix64 / FNV-1a).
uint64_t mixSeed(uint64_t seed, uint64_t with);
uint64_t mixSeed(uint64_t seed, const std::string& with);

// The bytes the process holds allocated on the heap now (the sanitizer's allocator count in
// the sanitizer build, the C library's otherwise).
size_t liveHeapBytes();
// liveHeapBytes once the shared picture caches are emptied: taken after a game's end, what
// stays is what nothing holds on to any more (games that showed other scenes compare alike).
size_t liveHeapWithoutCaches();

class Monkey {
 public:
  Monkey(GameDriver& game, uint64_t seed) : game_(game), random_(seed) {}

  // Plays one random event and returns what it was ("tap 512,300", "back", ...).
  std::string event();

  // The first error line written since the last call ("" when none).
  std::string newError();

  engine::Random& random() { return random_; }

 private:
  engine::Vec2 anyPoint();
  // A point on a node of the running scene (its box's centre, jittered), or any point.
  engine::Vec2 nodePoint();
  engine::Vec2 targetPoint() { return random_.range(0, 1) ? nodePoint() : anyPoint(); }

  GameDriver& game_;
  engine::Random random_;
  size_t errorsSeen_ = 0;
};

}  // namespace testsupport
