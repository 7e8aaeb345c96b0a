// The full-screen fail layer on a host stage: its show, the runner's lap, the looping sound
// that never outlives the layer, the shared one-shot guard of its buttons, and the scene
// the again button enters.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "src/app/elements/kit/CommonFaile.h"
#include "tests/support/KitDriver.h"

using testsupport::KitDriver;

namespace {

constexpr const char* kRunnerFile =
    "common/game_tarvolink2_cyb_fail/game_tarvolink2_cyb_fail.ExportJson";

// A kit driver whose stage lists the runner's armature file, as a host scene does.
struct FailDriver : KitDriver {
  // Registering in the constructor lists the file before a test can create a layer on the stage.
  FailDriver() { registerBones(kRunnerFile); }
};

// Hands back a layer that is on the stage, shown, and one frame on. The returned pointer shares
// ownership, so a test can still query the layer after taking it off the stage.
std::shared_ptr<CommonFaile> shown(KitDriver& driver) {
  auto layer = CommonFaile::create();
  driver.place(layer);
  layer->shows();
  driver.step();
  return layer;
}

}  // namespace

TEST(KitCommonFaile, ShowsItsButtonsTheRunnerAndTheLoop) {
  FailDriver driver;
  auto layer = CommonFaile::create();
  driver.place(layer);
  EXPECT_EQ(layer->opacity(), 200);
  EXPECT_FALSE(layer->againButton()->isVisible());
  EXPECT_FALSE(layer->runner()->isVisible());
  EXPECT_FALSE(layer->recomView()->iconView()->isVisible());
  EXPECT_FALSE(driver.effectPlaying(CommonFaile::kLoop));
  // Taken before shows(), so the lap times below count from the call itself.
  const double start = driver.now();
  layer->shows();
  driver.step();
  EXPECT_TRUE(layer->againButton()->isVisible());
  EXPECT_TRUE(layer->backButton()->isVisible());
  EXPECT_TRUE(layer->runner()->isVisible());
  EXPECT_TRUE(layer->recomView()->iconView()->isVisible());
  EXPECT_TRUE(driver.effectPlaying(CommonFaile::kLoop));
  EXPECT_EQ(layer->runner()->getCurrentMovementID(), "game_tarvolink2_cyb_fail");
  // Starts far right of the screen so that the first sample replaces it. The strict comparison in
  // the loop keeps the first frame at the minimum, which makes the recorded time the moment of
  // arrival.
  float leftmost = 1e9f;
  double reached = 0;
  // Half a second past the turn at 6 s, so the mirror check after the loop falls on the way back.
  while (driver.now() < start + 6.5) {
    driver.step();
    if (layer->runner()->position().x < leftmost) {
      leftmost = layer->runner()->position().x;
      reached = driver.now();
    }
  }
  EXPECT_NEAR(leftmost, -250, 0.5f);
  EXPECT_NEAR(reached - start, 6, 3.0 / 60) << "6 s to the left edge";
  // The qualified call reads the scale through Node's own version, whatever the runner's class
  // declares under that name.
  EXPECT_LT(layer->runner()->engine::Node::scaleX(), 0) << "mirrored on the way back";
  driver.runTo(start + 12.05);
  EXPECT_GT(layer->runner()->engine::Node::scaleX(), 0) << "a lap takes 12 s";
  EXPECT_TRUE(driver.effectPlaying(CommonFaile::kLoop)) << "the loop goes on";
}

TEST(KitCommonFaile, TheLoopStopsWhenTheLayerLeavesTheScene) {
  FailDriver driver;
  auto layer = shown(driver);
  ASSERT_TRUE(driver.effectPlaying(CommonFaile::kLoop));
  // The test still holds the layer, so the loop has to end because the layer left the scene and
  // not because it was destroyed.
  layer->removeFromParent();
  driver.step();
  EXPECT_FALSE(driver.effectPlaying(CommonFaile::kLoop));
}

TEST(KitCommonFaile, TheFirstTapOnEitherButtonClosesBoth) {
  // Each order gets a new driver, so click counts and scenes do not carry over.
  for (bool againFirst : {true, false}) {
    SCOPED_TRACE(againFirst ? "again first" : "back first");
    FailDriver driver;
    auto* stage = dynamic_cast<GameScene*>(driver.stage().get());
    ASSERT_TRUE(stage);
    stage->fullname = "GalleryWalkers";
    auto layer = shown(driver);
    driver.tapButton(againFirst ? layer->againButton() : layer->backButton());
    // Tapped before any further step, when the first button has only just fired. If this one were
    // still live, the click would count 2 and its own scene could be entered.
    driver.tapButton(againFirst ? layer->backButton() : layer->againButton());
    driver.step();
    EXPECT_EQ(driver.played("common/box_click.ogg"), 1);
    EXPECT_FALSE(driver.effectPlaying(CommonFaile::kLoop));
    EXPECT_TRUE(driver.waitForScene(againFirst ? "GalleryWalkers" : "SelScene"));
  }
}

// The table covers the fallback in order: fullname wins when both names are set, the entry name
// serves when fullname is empty, and with both empty the layer stays and logs a message.
TEST(KitCommonFaile, AgainEntersTheScenesShortNameElseItsEntryNameElseNothing) {
  const struct {
    const char* fullname;
    const char* entry;
    const char* entered;  // "" when nothing is entered
  } cases[] = {{"GalleryWalkers", "GalleryCritters", "GalleryWalkers"},
               {"", "GalleryCritters", "GalleryCritters"},
               {"", "", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entered);
    FailDriver driver;
    auto* stage = dynamic_cast<GameScene*>(driver.stage().get());
    ASSERT_TRUE(stage);
    // Both names are set before the tap, which is when the button has to pick a scene.
    stage->fullname = c.fullname;
    stage->ALL_ARGS.name = c.entry;
    auto layer = shown(driver);
    driver.tapButton(layer->againButton());
    driver.step();
    if (*c.entered != '\0') {
      EXPECT_TRUE(driver.waitForScene(c.entered));
    } else {
      // A second is left for a scene change to show itself, since its absence can only be seen
      // after waiting.
      driver.advance(1);
      EXPECT_EQ(driver.scene(), driver.stage()) << "still on the stage";
      EXPECT_TRUE(driver.logContains("CommonFaile: the running scene has no name"));
    }
  }
}
