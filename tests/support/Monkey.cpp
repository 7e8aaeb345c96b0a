/*
 * Turns one seeded stream of random numbers into touches, pauses and host events on the booted
 * game. An event draws its kind first, then its points and counts, plays them through the driver
 * and returns a short text of what it did. The draws share one stream, so adding, dropping or
 * reordering one changes what follows for the same seed. Error lines are handed out separately,
 * through a cursor into the driver's list.
 */
#include "tests/support/Monkey.h"

#include <malloc.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's count of the bytes its allocator has handed out and not taken back
// (its header is not installed with every compiler).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/director/Director.h"

namespace testsupport {

namespace {

// The whole text must be a decimal number: "12x" stops at the x and gives the fallback, as do an
// unset and an empty variable.
uint64_t numberFromEnv(const char* name, uint64_t fallback) {
  const char* text = std::getenv(name);
  if (!text || !*text) return fallback;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text, &end, 10);
  return end && *end == '\0' ? value : fallback;
}

// A node's own flag is not enough: a visible button under a hidden parent is not on screen.
bool shown(const engine::Node* node) {
  for (; node != nullptr; node = node->parent())
    if (!node->isVisible()) return false;
  return true;
}

// A hidden node cuts off its whole subtree. Parents go in before their children, so the starting
// node is first in the list.
void collect(const engine::NodePtr& node, std::vector<engine::NodePtr>& out) {
  if (!node->isVisible()) return;
  out.push_back(node);
  for (const engine::NodePtr& child : node->children()) collect(child, out);
}

std::string at(engine::Vec2 p) {
  return std::to_string(int(std::lround(p.x))) + "," + std::to_string(int(std::lround(p.y)));
}

}  // namespace

MonkeySettings monkeySettings(long defaultEvents) {
  MonkeySettings settings;
  settings.seed = numberFromEnv("SNACK_MONKEY_SEED", 1);
  settings.events = long(numberFromEnv("SNACK_MONKEY_EVENTS", uint64_t(defaultEvents)));
  return settings;
}

uint64_t mixSeed(uint64_t seed, uint64_t with) {
  // The + 1 keeps a `with` of 0 from leaving the seed unmixed; seed 0 would otherwise stay 0
  // through the steps below.
  uint64_t z = seed + 0x9e3779b97f4a7c15ull * (with + 1);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  z ^= z >> 31;
  return z ? z : 1;
}

uint64_t mixSeed(uint64_t seed, const std::string& with) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  // Unsigned bytes matter here: a negative char would be sign-extended and flip the high bits too.
  for (unsigned char c : with) h = (h ^ c) * 1099511628211ull;
  return mixSeed(seed, h);
}

size_t liveHeapBytes() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  // Large blocks that malloc maps directly are counted in hblkhd, not in uordblks, so both are
  // added.
  return info.uordblks + info.hblkhd;
#endif
}

size_t liveHeapWithoutCaches() {
  engine::SpriteFrameCache::instance().removeAll();
  engine::TextureCache::instance().removeAll();
  return liveHeapBytes();
}

engine::Vec2 Monkey::anyPoint() {
  // A little beyond the screen's edges too: fingers slide off.
  const engine::Size s = engine::Director::instance().winSize();
  // Braces evaluate left to right, so x is drawn before y on every compiler; a plain function call
  // would not promise that order, and replays rely on it.
  return {random_.rangef(-20, s.width + 20), random_.rangef(-20, s.height + 20)};
}

engine::Vec2 Monkey::nodePoint() {
  engine::ScenePtr scene = game_.scene();
  if (!scene) return anyPoint();
  std::vector<engine::NodePtr> nodes;
  collect(scene, nodes);
  // Entry 0 is the scene itself, so one entry means no visible child to aim at; the pick below
  // starts at 1.
  if (nodes.size() < 2) return anyPoint();
  const engine::NodePtr& node = nodes[size_t(random_.range(1, int(nodes.size()) - 1))];
  return Driver::centreOf(node) + engine::Vec2{random_.rangef(-12, 12), random_.rangef(-12, 12)};
}

std::string Monkey::event() {
  // The bounds below are running totals out of 1000: a draw of 707 passes 650 and falls under 710,
  // a long press, which therefore has a 6% share.
  const int kind = random_.range(0, 999);
  if (kind < 200) {
    const engine::Vec2 p = anyPoint();
    game_.tap(p);
    return "tap " + at(p);
  }
  if (kind < 400) {
    const engine::Vec2 p = nodePoint();
    game_.tap(p);
    return "tap node " + at(p);
  }
  if (kind < 550) {
    const engine::Vec2 from = targetPoint(), to = targetPoint();
    const int steps = random_.range(1, 14);
    game_.drag(from, to, steps);
    return "drag " + at(from) + " " + at(to) + " " + std::to_string(steps);
  }
  if (kind < 650) {
    const engine::Vec2 centre = targetPoint();
    const float radius = random_.rangef(20, 180);
    const float from = random_.rangef(0, 360);
    // Up to two full turns either way: from 90 with -720 ends at -630.
    const float to = from + random_.rangef(-720, 720);
    const int steps = random_.range(4, 32);
    game_.arc(centre, radius, from, to, steps);
    return "arc " + at(centre) + " r" + std::to_string(int(radius)) + " " +
           std::to_string(int(from)) + ".." + std::to_string(int(to)) + " " + std::to_string(steps);
  }
  if (kind < 710) {
    // A long press, the finger trembling now and then.
    engine::Vec2 p = targetPoint();
    const int frames = random_.range(30, 120);
    game_.press(p);
    for (int i = 0; i < frames; ++i) {
      if (random_.range(0, 9) == 0) {
        p = p + engine::Vec2{random_.rangef(-3, 3), random_.rangef(-3, 3)};
        game_.move(p);
      } else {
        game_.step();
      }
    }
    // p has followed the trembling, so the finger lifts where it last was.
    game_.release(p);
    return "long press " + at(p) + " " + std::to_string(frames);
  }
  if (kind < 770) {
    // A burst: quick taps round one place, one frame apart.
    const engine::Vec2 p = targetPoint();
    const int taps = random_.range(3, 10);
    for (int i = 0; i < taps; ++i)
      game_.tap(p + engine::Vec2{random_.rangef(-25, 25), random_.rangef(-25, 25)});
    return "burst " + at(p) + " x" + std::to_string(taps);
  }
  if (kind < 930) {
    if (random_.range(0, 9) == 0) {
      // A slow frame, as the window's loop gives after a stall.
      game_.stepFrame(0.1f);
      return "slow frame";
    }
    const int frames = random_.range(1, 90);
    game_.step(frames);
    return "wait " + std::to_string(frames);
  }
  if (kind < 950) {
    game_.pressBack();
    return "back";
  }
  if (kind < 965) {
    engine::NodePtr home = game_.find("homeBtn");
    if (home && shown(home.get())) {
      game_.tapButton(home);
      return "home button";
    }
    game_.step();
    return "home button (none)";
  }
  // The host sends the game to the background and brings it back, now and then while a
  // finger is down; the first frame after it is a long one.
  const bool held = random_.range(0, 3) == 0;
  // Drawn even when no finger goes down, so both cases use up the stream alike.
  const engine::Vec2 p = targetPoint();
  if (held) game_.press(p);
  game_.app().applicationDidEnterBackground();
  game_.app().applicationWillEnterForeground();
  game_.stepFrame(0.1f);
  if (held) game_.release(p);
  return held ? "background with a finger down at " + at(p) : "background";
}

// Returns one line a call, oldest unread first: after two new lines, two calls return them and a
// third gives "".
std::string Monkey::newError() {
  const std::vector<std::string>& lines = game_.errorLines();
  if (errorsSeen_ >= lines.size()) return "";
  return lines[errorsSeen_++];
}

}  // namespace testsupport
