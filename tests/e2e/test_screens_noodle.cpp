// What a child sees at every step of the noodle kitchen, at the three screen sizes: the game
// booted on the street at that size, the shop's sign tapped, the dish played to the step, and
// the frame checked: the kitchen covers the whole screen, and every object the child must touch
// or watch at that step lies on the screen and shows. Objects that take touches side by side
// (the bottles, the toppings and their page buttons) must not overlap, so that one tap never
// lands on two of them.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "engine/scene/Node.h"
#include "src/app/AppMgr.h"
#include "src/app/elements/CreateArmatureEx.h"
#include "tests/support/GameDriver.h"
#include "tests/support/KitchenSteps.h"
#include "tests/support/NoodleKitchen.h"
#include "tests/support/ScreenCheck.h"

namespace {

using testsupport::GameDriver;
using testsupport::NoodleKitchen;
using testsupport::Watched;

engine::NodePtr childOf(const engine::NodePtr& parent, const std::string& name) {
  return parent ? parent->childByName(name) : nullptr;
}

// The touch area of an object: an armature's whole-box touch node, else the picture itself.
engine::Rect touchBox(const engine::NodePtr& node) {
  if (auto armature = std::dynamic_pointer_cast<CreateArmatureEx>(node))
    if (engine::NodePtr touch = armature->getTouchNode()) return touch->cascadeBoundingBoxWorld();
  return node->cascadeBoundingBoxWorld();
}

// What the child touches or watches at one step: the objects the screen check watches and,
// among them, those that take touches side by side.
struct StepObjects {
  std::vector<std::pair<std::string, engine::NodePtr>> watched;
  std::vector<std::pair<std::string, engine::NodePtr>> sideBySide;
};

StepObjects objectsAt(const std::string& step, GameDriver& game) {
  NoodleKitchen kitchen(game);
  StepObjects o;
  auto watch = [&](const std::string& label, engine::NodePtr node) {
    o.watched.emplace_back(label, node);
  };
  auto touch = [&](const std::string& label, engine::NodePtr node) {
    watch(label, node);
    o.sideBySide.emplace_back(label, node);
  };
  watch("home button", game.find("homeBtn"));
  watch("bag of flour", game.find("flour"));
  if (step == "cup") {
    watch("cup", kitchen.cup());
    watch("flour in the bowl", game.find("flourBowl"));
  } else if (step == "stir") {
    watch("spoon", kitchen.spoon());
    watch("flour in the bowl", game.find("flourBowl"));
  } else if (step == "crank") {
    watch("crank", kitchen.crank());
    watch("mixer", childOf(game.find("maxFlour"), "mixMachine"));
  } else if (step == "sauce") {
    for (int n = 1; n <= 4; ++n) touch("bottle " + std::to_string(n), kitchen.bottle(n));
    watch("noodles", childOf(game.find("eatNoodle"), "noodle"));
  } else if (step == "toppings") {
    for (int n = 1; n <= 4; ++n) touch("topping " + std::to_string(n), kitchen.topping(n));
    touch("page up", childOf(game.find("rectBg"), "pageUp"));
    touch("page down", childOf(game.find("rectBg"), "pageDown"));
    watch("noodles", childOf(game.find("eatNoodle"), "noodle"));
  }
  return o;
}

using Case = testsupport::StepAtSize;

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name = info.param.step.step + "_" + info.param.size.name;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

// A game booted on the street at the case's size and played into the noodle kitchen up to
// the case's step.
class NoodleAtStep : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    CUSTOMER = nlohmann::json::object();
    GameDriver::Options options;
    options.firstScene = "SelScene";
    options.frameSize = GetParam().size.frame;
    game = std::make_unique<GameDriver>(options);
    game->boot();
    ASSERT_TRUE(game->waitForScene("SelScene"));
    ASSERT_TRUE(testsupport::openKitchen(*game, "noodle"));
    engine::Random random(30);
    ASSERT_TRUE(testsupport::playToStep(*game, GetParam().step, random))
        << "step " << GetParam().step.step;
  }
  void TearDown() override {
    game.reset();
    CUSTOMER = nlohmann::json::object();
  }
  std::unique_ptr<GameDriver> game;
};

using NoodleScreens = NoodleAtStep;

TEST_P(NoodleScreens, TheStepCoversTheScreenAndShowsWhatTheChildUses) {
  const Case& c = GetParam();
  GameDriver& game = *this->game;

  const StepObjects objects = objectsAt(c.step.step, game);
  std::vector<Watched> watched;
  for (const auto& [label, node] : objects.watched) watched.push_back({label, node.get()});
  const auto check = testsupport::checkScreen(watched, "noodle_" + c.step.step + "_" + c.size.name);
  EXPECT_TRUE(check.ok()) << check.describe();

  for (size_t i = 0; i < objects.sideBySide.size(); ++i)
    for (size_t j = i + 1; j < objects.sideBySide.size(); ++j) {
      const auto& [a, nodeA] = objects.sideBySide[i];
      const auto& [b, nodeB] = objects.sideBySide[j];
      if (!nodeA || !nodeB) continue;  // the screen check names a missing one
      EXPECT_FALSE(touchBox(nodeA).intersects(touchBox(nodeB)))
          << a << " and " << b << " overlap: one tap would land on both";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryStepAndSize, NoodleScreens,
                         ::testing::ValuesIn(testsupport::stepsAtEverySize("noodle")), caseName);

// The dough jumps into the mixer before the crank turns: at the end of its jump, a frame before
// it hides, it shows on the screen and lies in the mixer, not in the air above it.
using NoodleDough = NoodleAtStep;

TEST_P(NoodleDough, TheDoughLandsInTheMixerAndShows) {
  GameDriver& game = *this->game;
  NoodleKitchen(game).stir(6);

  engine::NodePtr mixer = childOf(game.find("maxFlour"), "mixMachine");
  engine::NodePtr dough = childOf(game.find("maxFlour"), "flourGruop");
  ASSERT_TRUE(mixer && dough);
  // The last stretch of the jump: the dough within one frame's travel of where it lands.
  ASSERT_TRUE(game.stepUntil([&] {
    const engine::Vec2 landing = mixer->position() + engine::Vec2{100, 210};
    return dough->isVisible() && dough->numberOfRunningActions() > 0 &&
           dough->position().x - landing.x < 30;
  }));
  const auto check = testsupport::checkScreen({{"dough", dough.get()}, {"mixer", mixer.get()}},
                                              "noodle_dough_" + GetParam().size.name);
  EXPECT_TRUE(check.ok()) << check.describe();
  const engine::Rect doughBox = dough->cascadeBoundingBoxWorld();
  EXPECT_TRUE(mixer->cascadeBoundingBoxWorld().containsPoint({doughBox.midX(), doughBox.midY()}))
      << "the dough ends its jump outside the mixer";
}

// From the stir, once per size.
INSTANTIATE_TEST_SUITE_P(EverySize, NoodleDough,
                         ::testing::ValuesIn(testsupport::stepsAtEverySize("noodle", "stir")),
                         caseName);

}  // namespace
