// Shared set-up of the stir-fry tests: the game booted straight into a fry scene, the steps
// of the dish played with real touches at the places the kitchen puts its pieces, and
// lookups of the scenes' pieces.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/director/Director.h"
#include "src/app/AppMgr.h"
#include "src/app/scenes/FryScene.h"
#include "src/app/scenes/FryScene2.h"
#include "tests/support/FryPlay.h"
#include "tests/support/GameDriver.h"

namespace frytest {

using engine::Vec2;
using testsupport::GameDriver;

class FryGame : public ::testing::Test {
 protected:
  void SetUp() override { CUSTOMER = nlohmann::json::object(); }
  void TearDown() override { CUSTOMER = nlohmann::json::object(); }

  // Boots the game into `scene` ("FryScene", or "FryScene2" for the sausage's pan).
  void boot(const std::string& scene = "FryScene") {
    GameDriver::Options options;
    options.firstScene = scene;
    game.reset();  // the old game ends before the new one starts
    game = std::make_unique<GameDriver>(options);
    game->boot();
    ASSERT_TRUE(game->waitForScene("FryScene"));
  }

  FryScene& fry() { return dynamic_cast<FryScene&>(*game->scene()); }
  FryScene2& fry2() { return dynamic_cast<FryScene2&>(*game->scene()); }
  bool onStage2() { return dynamic_cast<FryScene2*>(game->scene().get()) != nullptr; }

  static Vec2 centre() { return testsupport::fry::centre(); }
  static engine::Size screen() { return engine::Director::instance().winSize(); }

  // How many effects whose file ends with `tail` were played so far.
  int effects(const std::string& tail) const { return game->effectsPlayed(tail); }

  // ---- the child's steps ------------------------------------------------------------------
  // Waits for the cabinet to open and taps the food.
  void pick(const std::string& food) { ASSERT_TRUE(testsupport::fry::pick(*game, food)); }
  // The cut mark's centre (the board's food lands at the screen centre, 10 up).
  static Vec2 markPoint() { return testsupport::fry::markPoint(); }
  // Four strokes, each tapped as soon as the mark is back.
  void cutAll() { testsupport::fry::cutAll(*game); }
  // From the first scene's pick to the second scene running.
  void toStage2(const std::string& food) {
    pick(food);
    cutAll();
    ASSERT_TRUE(testsupport::fry::panToStage2(*game));
  }
  // The switch, the bottles, the pan and the plate, in world points.
  static Vec2 switchPoint() { return testsupport::fry::switchPoint(); }
  static Vec2 bottleHome(int i) {
    const Vec2 homes[] = {{80, 350}, {100, 250}, {120, 170}};
    return centre() + Vec2{260, -275} + homes[i];
  }
  static Vec2 overThePan() { return testsupport::fry::overThePan(); }
  // The pan's handle, where its hint points.
  static Vec2 panPoint() { return testsupport::fry::panPoint(); }
  static Vec2 platePoint() { return testsupport::fry::platePoint(); }
  // Waits out the entry lock and switches the stove on.
  void stoveOn() { testsupport::fry::stoveOn(*game); }
  // Drags the oil over the pan and waits for the frying to be ready for the first stir.
  void pourOil() {
    game->drag(bottleHome(0), overThePan(), 12);
    ASSERT_TRUE(game->stepUntil([&] { return effects("cook_sy/sy_14.ogg") > 0; }, 15));
  }
  // One stir: a tap on the pan, then the stir's end.
  void stir() { testsupport::fry::stir(*game); }

  std::unique_ptr<GameDriver> game;
};

}  // namespace frytest
