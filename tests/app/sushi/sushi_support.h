// Shared set-up of the sushi tests: the game booted straight into a sushi scene, the child's
// steps (tests/support/SushiSteps.h) and lookups of the scenes' pieces.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "src/app/AppMgr.h"
#include "src/app/scenes/SushiScene.h"
#include "src/app/scenes/SushiScene2.h"
#include "tests/support/GameDriver.h"
#include "tests/support/SushiSteps.h"

namespace sushitest {

using engine::Vec2;
using testsupport::GameDriver;
using testsupport::SushiSteps;

class SushiGame : public ::testing::Test {
 protected:
  void SetUp() override { CUSTOMER = nlohmann::json::object(); }
  void TearDown() override { CUSTOMER = nlohmann::json::object(); }

  // Boots the game into `scene` ("SushiScene", or "SushiScene2" for the cutting).
  void boot(const std::string& scene = "SushiScene") {
    GameDriver::Options options;
    options.firstScene = scene;
    steps.reset();
    game.reset();  // the old game ends before the new one starts
    game = std::make_unique<GameDriver>(options);
    steps = std::make_unique<SushiSteps>(*game);
    game->boot();
    ASSERT_TRUE(game->waitForScene("SushiScene"));
  }

  SushiScene& sushi() { return dynamic_cast<SushiScene&>(*game->scene()); }
  SushiScene2& sushi2() { return dynamic_cast<SushiScene2&>(*game->scene()); }
  sushianimal& mat() { return *sushi().mat; }

  // How many effects with a path ending in `tail` were played so far.
  int effects(const std::string& tail) const { return game->effectsPlayed(tail); }

  std::unique_ptr<GameDriver> game;
  std::unique_ptr<SushiSteps> steps;
};

}  // namespace sushitest
