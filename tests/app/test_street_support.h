// Shared helpers of the street tests: a booted game whose first scene is the street, and
// lookups of the street's pieces.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/audio/Audio.h"
#include "src/app/AppMgr.h"
#include "src/app/common/CommonSound.h"
#include "src/app/elements/SceneMgr.h"
#include "src/app/scenes/SelScene.h"
#include "tests/support/GameDriver.h"

namespace streettest {

class StreetGame : public ::testing::Test {
 protected:
  void SetUp() override { CUSTOMER = nlohmann::json::object(); }
  void TearDown() override { CUSTOMER = nlohmann::json::object(); }

  // Boots the game straight into the street (a fresh visit, no loading scene).
  void bootStreet() {
    GameDriver::Options options;
    options.firstScene = "SelScene";
    bootWith(options);
    ASSERT_TRUE(game->waitForScene("SelScene"));
  }
  // Boots the game into a kitchen, from which the street is entered with a dish.
  void bootKitchen(const std::string& kitchen = "FryScene") {
    GameDriver::Options options;
    options.firstScene = kitchen;
    bootWith(options);
    ASSERT_TRUE(game->waitForScene(kitchen));
  }
  void bootWith(const testsupport::GameDriver::Options& options) {
    game.reset();  // the old game ends before the new one starts
    game = std::make_unique<testsupport::GameDriver>(options);
    game->boot();
  }
  // Asks the scene manager for the street (with the dish as its argument unless "") from
  // the running scene, and steps until the new street runs; false when it does not come.
  bool enterStreet(const std::string& dish) {
    nlohmann::json args = nlohmann::json::array();
    if (!dish.empty()) args.push_back(dish);
    engine::ScenePtr before = game->scene();
    SceneMgr->enterScene("SelScene", args);
    for (int i = 0; i < 60 * 15; ++i) {
      game->step();
      if (game->scene() != before && game->sceneName() == "SelScene" &&
          !game->director().isInTransition())
        return true;
    }
    return false;
  }

  SelScene& street() { return dynamic_cast<SelScene&>(*game->scene()); }
  float streetX() { return street().topNode->position().x; }
  using GameDriver = testsupport::GameDriver;
  std::unique_ptr<GameDriver> game;
};

}  // namespace streettest
