// Shared pieces of the noodle kitchen's tests: a game booted straight into the kitchen,
// the way to each of its stages with real touches, and lookups of the kitchen's pieces.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/armature/Armature.h"
#include "src/app/AppMgr.h"
#include "src/app/elements/CreateArmatureEx.h"
#include "src/app/noodle/EatNoodle.h"
#include "src/app/noodle/MaxFlour.h"
#include "src/app/noodle/SpoonRocker.h"
#include "src/app/scenes/NoodleScene.h"
#include "tests/support/GameDriver.h"
#include "tests/support/NoodleKitchen.h"

namespace noodletest {

class NoodleGame : public ::testing::Test {
 public:
  void SetUp() override { restart(); }
  void TearDown() override { CUSTOMER = nlohmann::json::object(); }

  // A fresh game in a fresh kitchen, the cup waiting (tables of cases start each case here).
  void restart() {
    kitchen.reset();
    game.reset();
    CUSTOMER = nlohmann::json::object();
    testsupport::GameDriver::Options options;
    options.firstScene = "NoodleScene";
    game = std::make_unique<testsupport::GameDriver>(options);
    game->boot();
    kitchen = std::make_unique<testsupport::NoodleKitchen>(*game);
    ASSERT_TRUE(game->waitForScene("NoodleScene"));
    ASSERT_TRUE(kitchen->waitForCup());
  }

  NoodleScene& scene() { return dynamic_cast<NoodleScene&>(*game->scene()); }
  Rocker& spoon() { return *scene().spoonRocker; }
  MaxFlour& mixer() { return *scene().maxFlour; }
  EatNoodle& eat() { return *scene().eatNoodle; }
  engine::ArmatureAnimation& animationOf(CreateArmatureEx& armature) {
    return armature.armature()->animation();
  }

  // ---- the stages, each played with real touches from the one before ----------------------
  // The cup poured; the spoon shows.
  void toStirring() {
    kitchen->dragCup(kitchen->bowl());
    ASSERT_TRUE(kitchen->waitForSpoon());
  }
  // Stirred; the crank takes presses.
  void toKneading() {
    toStirring();
    kitchen->stir(6);
    ASSERT_TRUE(kitchen->waitForCrank());
  }
  // Kneaded; the bottles stand in their slots.
  void toSauces() {
    toKneading();
    kitchen->turnCrank(7);
    ASSERT_TRUE(kitchen->waitForBottles());
  }
  // A sauce poured; the topping panel is in.
  void toToppings() {
    toSauces();
    kitchen->dragBottle(1, kitchen->noodles());
    ASSERT_TRUE(kitchen->waitForToppings());
  }

  int commandCount(const std::string& command) {
    int n = 0;
    for (const std::string& c : game->hostCommands()) n += c == command;
    return n;
  }

  std::unique_ptr<testsupport::GameDriver> game;
  std::unique_ptr<testsupport::NoodleKitchen> kitchen;
};

}  // namespace noodletest
