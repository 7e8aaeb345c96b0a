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

  static Vec2 centre() {
    const engine::Size s = engine::Director::instance().winSize();
    return {s.width / 2, s.height / 2};
  }
  static engine::Size screen() { return engine::Director::instance().winSize(); }

  // How many effects whose file ends with `tail` were played so far.
  int effects(const std::string& tail) const { return game->effectsPlayed(tail); }

  // ---- the child's steps ------------------------------------------------------------------
  // Waits for the cabinet to open and taps the food.
  void pick(const std::string& food) {
    game->advance(2.05f);
    engine::NodePtr item = game->find(food);
    ASSERT_TRUE(item);
    game->tap(item);
  }
  // The cut mark's centre (the board's food lands at the screen centre, 10 up).
  static Vec2 markPoint() { return centre() + Vec2{0, 10}; }
  // Four strokes, each tapped as soon as the mark is back.
  void cutAll() {
    game->advance(1.05f);
    for (int stroke = 0; stroke < 4; ++stroke) {
      game->tap(markPoint());
      game->advance(1.25f);
    }
  }
  // From the first scene's pick to the second scene running.
  void toStage2(const std::string& food) {
    pick(food);
    cutAll();
    ASSERT_TRUE(game->stepUntil([&] { return game->find("pan") != nullptr; }, 5));
    game->advance(0.6f);
    game->tap(game->find("pan"));
    ASSERT_TRUE(
        game->stepUntil([&] { return onStage2() && !game->director().isInTransition(); }, 3));
  }
  // The switch, the bottles, the pan and the plate, in world points.
  static Vec2 switchPoint() { return centre() + Vec2{179, -40 - 87}; }
  static Vec2 bottleHome(int i) {
    const Vec2 homes[] = {{80, 350}, {100, 250}, {120, 170}};
    return centre() + Vec2{260, -275} + homes[i];
  }
  static Vec2 overThePan() { return centre() + Vec2{0, 80}; }
  // The pan's handle, where its hint points.
  static Vec2 panPoint() { return centre() + Vec2{-300, -40}; }
  static Vec2 platePoint() { return {screen().width * 0.9f, screen().height * 0.92f}; }
  // Waits out the entry lock and switches the stove on.
  void stoveOn() {
    game->advance(1.55f);
    game->tap(switchPoint());
    game->advance(0.35f);
  }
  // Drags the oil over the pan and waits for the frying to be ready for the first stir.
  void pourOil() {
    game->drag(bottleHome(0), overThePan(), 12);
    ASSERT_TRUE(game->stepUntil([&] { return effects("cook_sy/sy_14.ogg") > 0; }, 15));
  }
  // One stir: a tap on the pan, then the stir's end.
  void stir() {
    game->tap(panPoint());
    game->advance(2.5f);
  }

  std::unique_ptr<GameDriver> game;
};

}  // namespace frytest
