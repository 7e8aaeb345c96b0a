// What a child sees in the stir-fry kitchen, at every step and on every screen size the game
// is laid out for: the kitchen covers the whole screen, everything the child must touch or
// watch at that step lies on the screen and shows, and each hint hand taps on the object it
// asks for and on no other live one.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/armature/Armature.h"
#include "engine/director/Director.h"
#include "src/app/AppMgr.h"
#include "src/app/gameobject/bottleanimal.h"
#include "src/app/gameobject/cabinet.h"
#include "src/app/gameobject/foodanimal.h"
#include "src/app/gameobject/pananimal.h"
#include "src/app/scenes/FryScene.h"
#include "src/app/scenes/FryScene2.h"
#include "tests/support/GameDriver.h"
#include "tests/support/KitchenSteps.h"
#include "tests/support/ScreenCheck.h"
#include "tests/support/Screenshot.h"

namespace {

using engine::Vec2;
using testsupport::GameDriver;
using testsupport::Watched;

using Case = testsupport::StepAtSize;

// A hint's tap point (world) with the touch area it asks for and the other touch areas that
// the same tap must miss; a drag hint also ends on what the object is dragged to.
struct Hint {
  std::string label;
  Vec2 point;
  engine::Node* target = nullptr;
  std::vector<engine::Node*> others;
  Vec2 dragTo;
  engine::Node* dragOnto = nullptr;
};

// A bone of an armature that a child must see (a handle, say): its pixels on the screen must
// be its own on at least half of its box (its touch node follows its display box).
struct WatchedBone {
  std::string label;
  engine::Armature* armature = nullptr;
  std::string bone;
  engine::Node* box = nullptr;
};

// What the step shows and asks.
struct StepView {
  std::vector<Watched> watched;
  std::vector<WatchedBone> bones;
  std::vector<Hint> hints;
};

engine::Rect worldBox(engine::Node* node) { return node->cascadeBoundingBoxWorld(); }

// A hint at `point` asking for `target`, which must miss every other of the step's touch areas.
Hint hintOn(const std::string& label, Vec2 point, engine::Node* target,
            const std::vector<engine::Node*>& areas) {
  Hint hint{label, point, target, {}, {}, nullptr};
  for (engine::Node* area : areas)
    if (area != target) hint.others.push_back(area);
  return hint;
}

// The time a step needs to come to rest once it waits for the child: the food's jump onto
// the board, the pan's slide in, the lock of the second scene lifted, the pan's hint faded in.
float settleSeconds(const std::string& step) {
  if (step == "cutting") return 1.05f;
  if (step == "pan") return 0.6f;
  if (step == "stove") return 1.6f;
  if (step == "stirring") return 0.5f;
  return 0;
}

StepView firstSceneView(FryScene& scene, const std::string& step) {
  StepView view;
  view.watched.push_back({"home button", scene.childByName("homeBtn").get()});
  if (step == "entry" || step == "cabinet") {
    view.watched.push_back({"cabinet", scene.cabinet->picture.get()});
    for (const auto& item : scene.cabinet->foods)
      view.watched.push_back({"food " + item->name, item.get()});
    view.watched.push_back({"resting knife", scene.foodanimal->knifeN.get()});
  }
  if (step == "cabinet") {
    // Each point asks for the food it lies on, and for no other.
    std::vector<engine::Node*> foods;
    for (const auto& item : scene.cabinet->foods) foods.push_back(item.get());
    for (size_t i = 0; i < FryScene::kCabinetTips.size(); ++i) {
      const Vec2 point = FryScene::kCabinetTips[i];
      engine::Node* target = nullptr;
      for (engine::Node* item : foods)
        if (!target && worldBox(item).containsPoint(point)) target = item;
      view.hints.push_back(hintOn("cabinet hint " + std::to_string(i + 1), point, target, foods));
    }
  }
  if (step == "cutting") {
    view.watched.push_back({"food on the board", scene.foodanimal->food.get()});
    // The mark is a touch area that draws nothing: it must lie on the screen.
    view.watched.push_back({"cut mark", scene.foodanimal->touch.get(), 0.0f});
    view.watched.push_back({"knife", scene.foodanimal->knifeW.get()});
  }
  if (step == "pan") {
    view.watched.push_back({"cut food", scene.foodanimal->food.get()});
    view.watched.push_back({"pan", scene.panPicture.get()});
  }
  return view;
}

StepView secondSceneView(FryScene2& scene, const std::string& step) {
  StepView view;
  pananimal& pan = *scene.pan;
  bottleanimal& bar = *scene.bar;
  // Every touch area of the scene: the three bottles, the pan's handle and the switch.
  std::vector<engine::Node*> areas;
  for (const auto& bottle : bar.bottles) areas.push_back(bottle.touch.get());
  areas.push_back(pan.panTouch.get());
  areas.push_back(pan.switchTouch.get());
  const char* bottleNames[] = {"oil", "pepper", "salt"};

  view.watched.push_back({"pan", pan.panArmature.get()});
  // The handle's touch area draws nothing: it must lie on the screen, and the handle's own
  // display must show there.
  view.watched.push_back({"pan handle", pan.panTouch.get(), 0.0f});
  view.bones.push_back(
      {"pan handle", pan.panArmature->armature(), pananimal::kPanBone, pan.panTouch.get()});
  if (step != "plate") view.watched.push_back({"home button", scene.childByName("homeBtn").get()});
  if (step == "stove" || step == "oil") {
    for (size_t i = 0; i < bar.bottles.size(); ++i)
      view.watched.push_back(
          {std::string(bottleNames[i]) + " bottle", bar.bottles[i].armature.get()});
  }
  if (step == "stove") {
    view.watched.push_back({"stove switch", pan.switchArmature.get()});
    view.hints.push_back(hintOn("switch hint", pan.convertToWorldSpace(pananimal::kSwitchTip),
                                pan.switchTouch.get(), areas));
  }
  if (step == "oil") {
    Hint oil = hintOn("oil hint", bar.convertToWorldSpace(bottleanimal::kOilTip),
                      bar.bottles[0].touch.get(), areas);
    oil.dragTo = bar.convertToWorldSpace(bottleanimal::kOilTip + bottleanimal::kOilTipOffset);
    oil.dragOnto = pan.panArmature.get();
    view.hints.push_back(oil);
  }
  if (step == "stirring") {
    view.hints.push_back(
        hintOn("pan hint", pan.convertToWorldSpace(pananimal::kPanTip), pan.panTouch.get(), areas));
  }
  if (step == "plate")
    view.watched.push_back({"plate button", scene.childByName("plateButton").get()});
  return view;
}

// The share of the bone's box whose pixels change when its display is hidden.
float boneShown(const WatchedBone& watched) {
  engine::ArmatureBone* bone = watched.armature ? watched.armature->bone(watched.bone) : nullptr;
  if (!bone || !watched.box) return 0;
  const engine::Size s = engine::Director::instance().winSize();
  const int w = int(s.width + 0.5f), h = int(s.height + 0.5f);
  const testsupport::Screenshot with = testsupport::takeScreenshot(w, h);
  bone->setDisplayVisible(false);
  const testsupport::Screenshot without = testsupport::takeScreenshot(w, h);
  bone->setDisplayVisible(true);
  const engine::Rect box = worldBox(watched.box);
  long inside = 0, changed = 0;
  for (int y = int(box.minY()); y < int(box.maxY()); ++y)
    for (int x = int(box.minX()); x < int(box.maxX()); ++x) {
      if (x < 0 || y < 0 || x >= w || y >= h) continue;
      ++inside;
      const engine::Color4B a = with.at({x + 0.5f, y + 0.5f});
      const engine::Color4B b = without.at({x + 0.5f, y + 0.5f});
      if (!testsupport::nearColor(a, b, 8)) ++changed;
    }
  return inside ? float(changed) / float(inside) : 0;
}

class FryScreens : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override { CUSTOMER = nlohmann::json::object(); }
  void TearDown() override { CUSTOMER = nlohmann::json::object(); }
};

TEST_P(FryScreens, TheStepFillsTheScreenAndShowsWhatTheChildMustTouch) {
  const Case& c = GetParam();
  GameDriver::Options options;
  options.firstScene = "SelScene";
  options.frameSize = c.size.frame;
  GameDriver game(options);
  game.boot();
  ASSERT_TRUE(game.waitForScene("SelScene", 15));
  ASSERT_TRUE(testsupport::openKitchen(game, "fry"));
  ASSERT_TRUE(testsupport::playToStep(game, c.step, game.random())) << c.step.step;
  game.advance(settleSeconds(c.step.step));

  StepView view;
  if (auto first = std::dynamic_pointer_cast<FryScene>(game.scene()))
    view = firstSceneView(*first, c.step.step);
  else if (auto second = std::dynamic_pointer_cast<FryScene2>(game.scene()))
    view = secondSceneView(*second, c.step.step);
  else
    FAIL() << "no stir-fry scene runs at " << c.step.step;

  const std::string shot =
      "fry_" + std::to_string(c.step.index) + "_" + c.step.step + "_" + c.size.name;
  const testsupport::ScreenCheck check = testsupport::checkScreen(view.watched, shot);
  EXPECT_TRUE(check.ok()) << check.describe();

  for (const WatchedBone& bone : view.bones)
    EXPECT_GE(boneShown(bone), 0.5f) << bone.label << " lies under what is drawn over it";

  for (const Hint& hint : view.hints) {
    if (!hint.target) {
      ADD_FAILURE() << hint.label << " at (" << hint.point.x << ", " << hint.point.y
                    << ") taps on nothing it asks for";
      continue;
    }
    EXPECT_TRUE(worldBox(hint.target).containsPoint(hint.point))
        << hint.label << " at (" << hint.point.x << ", " << hint.point.y
        << ") misses what it asks for";
    for (engine::Node* other : hint.others) {
      EXPECT_FALSE(other && worldBox(other).containsPoint(hint.point))
          << hint.label << " at (" << hint.point.x << ", " << hint.point.y
          << ") also taps another object";
    }
    if (hint.dragOnto) {
      EXPECT_TRUE(worldBox(hint.dragOnto).containsPoint(hint.dragTo))
          << hint.label << " ends at (" << hint.dragTo.x << ", " << hint.dragTo.y
          << "), off what the object is dragged to";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Steps, FryScreens,
                         ::testing::ValuesIn(testsupport::stepsAtEverySize("fry")),
                         [](const auto& info) {
                           return std::to_string(info.param.step.index) + "_" +
                                  info.param.step.step + "_" + info.param.size.name;
                         });

}  // namespace
