// The headless game is the same frame by frame in every run: a kitchen's home button back to
// the street (through the loading scene), drawn every frame so the pictures the loads bring
// queue for upload, brings the street on stage in the same frame and shows the same picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/SdlBackend.h"
#include "src/app/common/CommonSound.h"
#include "tests/support/GameDriver.h"
#include "tests/support/Screenshot.h"
#include "tests/support/SushiSteps.h"

namespace {

using testsupport::GameDriver;

struct Trip {
  uint64_t loadingFrame = 0, streetFrame = 0;
  std::vector<uint8_t> picture;
};

// Street, sushi kitchen, its home button, the street again; the frames at which the loading
// scene and the street came on stage, and the picture 2 s later. Zero and empty
// from where the trip stopped.
Trip homeFromTheSushiKitchen() {
  GameDriver::Options options;
  options.firstScene = "SelScene";
  GameDriver game(options);
  engine::OffscreenBackend backend(568, 320);
  engine::Renderer renderer(backend, game.director().winSize());
  // As the headless game: every frame is drawn (only pictures filled), so the director hands
  // the loaded pictures over a frame's share at a time.
  backend.setPixelFill(engine::PixelFill::PicturesOnly);
  game.setAfterFrame([&] {
    zq::audio().update();
    renderer.beginFrame({0, 0, 0, 255});
    game.director().drawScene(renderer);
    renderer.endFrame();
  });
  Trip trip;
  if (!testsupport::SushiSteps(game).enterFromStreet()) {
    ADD_FAILURE() << "the sushi kitchen did not open: " << game.sceneName();
    return trip;
  }
  game.advance(3);
  engine::NodePtr home = game.find("homeBtn");
  if (!home) {
    ADD_FAILURE() << "the kitchen has no home button";
    return trip;
  }
  game.tap(home);
  if (!game.stepUntil([&] { return game.sceneName().starts_with("LoadingScene"); })) {
    ADD_FAILURE() << "home did not lead to the loading scene";
    return trip;
  }
  trip.loadingFrame = game.director().frameCount();
  if (!game.waitForScene("SelScene", 15)) {
    ADD_FAILURE() << "the street did not come back: " << game.sceneName();
    return trip;
  }
  trip.streetFrame = game.director().frameCount();
  game.advance(2);
  backend.setPixelFill(engine::PixelFill::Everything);
  trip.picture = testsupport::takeScreenshot(renderer).rgba;
  return trip;
}

TEST(Determinism, TheStreetAfterAKitchenComesOnStageInTheSameFrameInEveryRun) {
  const Trip first = homeFromTheSushiKitchen();
  ASSERT_GT(first.streetFrame, 0u) << "the trip did not reach the street";
  ASSERT_FALSE(first.picture.empty());
  for (int run = 2; run <= 3; ++run) {
    const Trip again = homeFromTheSushiKitchen();
    EXPECT_EQ(again.loadingFrame, first.loadingFrame) << "run " << run;
    EXPECT_EQ(again.streetFrame, first.streetFrame) << "run " << run;
    EXPECT_TRUE(again.picture == first.picture) << "run " << run;
  }
}

}  // namespace
