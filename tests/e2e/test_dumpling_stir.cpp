// A stir stirs: in the played kitchen, the five dumplings dropped into the boiling pot, the
// ladle turned round the pot by a finger for 10 s pushes at least one dumpling along, and no
// dumpling ever leaves the pot's walls, at any frame. The same play without the stir is the
// yardstick: what the dumplings do by themselves is not counted as the stir's.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "src/app/AppMgr.h"
#include "src/app/scenes/DumplingScene3.h"
#include "tests/support/DumplingPlay.h"
#include "tests/support/GameDriver.h"
#include "tests/support/KitchenSteps.h"
#include "tests/support/ScreenCheck.h"

namespace {

using testsupport::GameDriver;
using testsupport::ScreenSize;
namespace play = testsupport::dumpling;

constexpr float kPi = 3.14159265358979f;
constexpr float kStirSeconds = 10;
// A dumpling pushed this far from where it would be without the stir has visibly moved: half
// its body's width.
constexpr float kVisibleMove = 30;

using Positions = std::array<engine::Vec2, 6>;

struct Stir {
  // Where each pot dumpling's body is at the end of the 10 s.
  Positions end{};
  // The faults seen at any frame: a dumpling whose centre lay outside the walls.
  std::vector<std::string> outside;
  bool reached = false;
};

Positions bodies(const DumplingScene3& pot) {
  Positions at{};
  for (int i = 1; i <= 5; ++i) at[size_t(i)] = pot.dumplingPhysics[size_t(i)]->worldPosition();
  return at;
}

// The kitchen played from the street to the dumplings in the pot at `size`, then 10 s of a
// finger turning the ladle round (or resting off it, when `stir` is false).
Stir play10s(const ScreenSize& size, bool stir) {
  Stir result;
  GameDriver::Options options;
  options.firstScene = "SelScene";
  options.frameSize = size.frame;
  GameDriver game(options);
  game.boot();
  if (!game.waitForScene("SelScene", 15) || !testsupport::openKitchen(game, "dumpling"))
    return result;
  engine::Random random(7);
  testsupport::KitchenStep ladle;
  for (const auto& step : testsupport::kitchenSteps())
    if (step.kitchen == "dumpling" && step.step == "ladle") ladle = step;
  if (!testsupport::playToStep(game, ladle, random)) return result;
  auto pot = std::dynamic_pointer_cast<DumplingScene3>(game.scene());
  if (!pot || !pot->rockerNode) return result;
  result.reached = true;
  game.advance(0.5f);

  // The walls' edges, as the scene lays them: a dumpling whose centre crossed one is out.
  const engine::Vec2 c = play::centre();
  const engine::Rect walls{{c.x - 75, c.y - 63}, {200, 190}};
  int frame = 0;
  game.setAfterFrame([&] {
    ++frame;
    for (int i = 1; i <= 5; ++i) {
      const engine::Vec2 at = pot->dumplingPhysics[size_t(i)]->worldPosition();
      if (!walls.containsPoint(at) && result.outside.size() < 10)
        result.outside.push_back("frame " + std::to_string(frame) + ": dumpling " +
                                 std::to_string(i) + " at " + std::to_string(at.x) + ", " +
                                 std::to_string(at.y));
    }
  });

  const int frames = int(kStirSeconds * 60);
  if (stir) {
    // The finger takes the ladle above its turning point and goes round the pot clockwise,
    // a turn every 2.5 s, then back the other way for the last 2.5 s.
    const engine::Vec2 pivot = c + engine::Vec2{22, 30};
    const float radius = 110;
    auto on = [&](float degrees) {
      return pivot +
             engine::Vec2{std::cos(degrees * kPi / 180), std::sin(degrees * kPi / 180)} * radius;
    };
    float angle = 90;
    game.press(on(angle));
    for (int i = 0; i < frames - 2; ++i) {
      angle += i < frames * 3 / 4 ? -2.4f : 2.4f;
      game.move(on(angle));
    }
    game.release(on(angle));
  } else {
    game.advance(kStirSeconds);
  }
  game.setAfterFrame(nullptr);
  result.end = bodies(*pot);
  return result;
}

// A screen size as the case's parameter, printed by its name.
struct Size {
  ScreenSize size;
};
void PrintTo(const Size& s, std::ostream* out) { *out << s.size.name; }

std::vector<Size> sizes() {
  std::vector<Size> all;
  for (const ScreenSize& size : testsupport::screenSizes()) all.push_back({size});
  return all;
}

class DumplingStir : public ::testing::TestWithParam<Size> {
 protected:
  void SetUp() override { CUSTOMER = nlohmann::json::object(); }
  void TearDown() override { CUSTOMER = nlohmann::json::object(); }
};

TEST_P(DumplingStir, TheLadlePushesTheDumplingsAndNoneLeavesThePot) {
  const Stir still = play10s(GetParam().size, false);
  const Stir stirred = play10s(GetParam().size, true);
  ASSERT_TRUE(still.reached && stirred.reached) << "the dumplings did not get into the pot";
  float pushed = 0;
  for (int i = 1; i <= 5; ++i) {
    const engine::Vec2 d = stirred.end[size_t(i)] - still.end[size_t(i)];
    pushed = std::max(pushed, d.length());
  }
  EXPECT_GE(pushed, kVisibleMove) << "the stir moved no dumpling";
  std::string outside;
  for (const std::string& line : stirred.outside) outside += line + "\n";
  EXPECT_TRUE(stirred.outside.empty()) << outside;
}

INSTANTIATE_TEST_SUITE_P(EverySize, DumplingStir, ::testing::ValuesIn(sizes()),
                         [](const ::testing::TestParamInfo<Size>& info) {
                           return "at_" + info.param.size.name;
                         });

}  // namespace
