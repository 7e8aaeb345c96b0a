// The second sushi scene on screens of two shapes: at 1136 x 640 the plate fits and nothing
// moves; at 4:3 the board's shadow, the board, the plate and the cutter move left together
// until the plate's right edge lies 10 units inside the screen, while the background and
// the home button stay.
#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "tests/app/sushi/sushi_support.h"
#include "tests/support/PlayLog.h"

namespace sushitest {
namespace {

struct FitCase {
  const char* name;
  engine::Size frame;
  bool shifts;
};
void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class SushiFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(SushiFit, TheBoardAndThePlateShiftOnlyWhenThePlatePassesTheScreen) {
  GameDriver::Options options;
  options.firstScene = "SushiScene2";
  options.frameSize = GetParam().frame;
  GameDriver game(options);
  game.boot();
  ASSERT_TRUE(game.waitForScene("SushiScene"));
  auto& scene = dynamic_cast<SushiScene2&>(*game.scene());
  const engine::Size screen = engine::Director::instance().winSize();
  const float cx = screen.width / 2, cy = screen.height / 2;
  const float right = scene.plate->cascadeBoundingBoxWorld().maxX();
  const float shift = GetParam().shifts ? scene.fitShift : 0;
  if (GetParam().shifts) {
    EXPECT_GT(scene.fitShift, 0);
    EXPECT_NEAR(right, screen.width - SushiScene2::kFitMargin, 0.01f);
  } else {
    EXPECT_EQ(scene.fitShift, 0);
    EXPECT_LE(right, screen.width);
  }
  EXPECT_EQ(scene.plate->position(), (Vec2{cx + 400 - shift, cy}));
  EXPECT_EQ(scene.cutter->position(), (Vec2{cx - 10 - shift, cy}));
  EXPECT_EQ(game.find("board")->position(), (Vec2{cx - shift, cy}));
  EXPECT_EQ(game.find("boardShadow")->position(), (Vec2{cx - 10 - shift, cy - 10}));
  EXPECT_EQ(game.find("background")->position(), (Vec2{cx, cy}));
  EXPECT_EQ(game.find("homeBtn")->position(), (Vec2{0.1f * screen.width, 0.9f * screen.height}));
  testsupport::StepShots shot(std::string("sushi_fit_") + GetParam().name, true);
  shot("board");
}

INSTANTIATE_TEST_SUITE_P(Screens, SushiFit,
                         ::testing::Values(FitCase{"wide", {1136, 640}, false},
                                           FitCase{"four_by_three", {1024, 768}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sushitest
