// What a child sees in the sushi kitchen, at every step and on the three screen shapes: the
// kitchen's pictures cover the whole screen, and what the child must touch or watch at that
// step (the rice, the nori, the mat, the fillings, the handle, the knife, the roll, the
// pieces, the plate, the home button) lies on the screen and is not hidden under what is
// drawn over it. A second table taps each hint's points: each must land on the object the
// hint asks for, and on nothing else that takes a touch.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/armature/Armature.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "src/app/AppMgr.h"
#include "src/app/elements/CreateArmatureEx.h"
#include "src/app/gameobject/HandTip.h"
#include "tests/support/GameDriver.h"
#include "tests/support/KitchenSteps.h"
#include "tests/support/ScreenCheck.h"

namespace {

using engine::Vec2;
using testsupport::GameDriver;
using testsupport::KitchenStep;
using testsupport::ScreenSize;
using testsupport::Watched;

// The seed of the fillings the play helpers choose.
constexpr uint64_t kFillingSeed = 7;

// The game booted on the street at a screen size, the sushi kitchen entered and played up to
// a step, with the step's hint shown.
class SushiAtStep {
 public:
  SushiAtStep(const ScreenSize& size, const KitchenStep& step) : game_(options(size)) {
    CUSTOMER = nlohmann::json::object();
    game_.boot();
    engine::Random random(kFillingSeed);
    ready_ = game_.waitForScene("SelScene") && testsupport::openKitchen(game_, "sushi") &&
             testsupport::playToStep(game_, step, random);
    // The entry's touch lock lifts at 1.5 s and the rice hint comes at 2 s; at the later
    // steps the hints that come a second after the step's start are shown too.
    game_.advance(step.index == 0 ? 2.5f : 1.2f);
  }
  ~SushiAtStep() { CUSTOMER = nlohmann::json::object(); }

  bool ready() const { return ready_; }
  GameDriver& game() { return game_; }

  engine::Node* node(const std::string& name) { return game_.find(name).get(); }
  // The sprite that draws a bone of the named armature node (a CreateArmatureEx).
  engine::Node* boneDisplay(const std::string& armature, const std::string& bone) {
    auto* holder = dynamic_cast<CreateArmatureEx*>(node(armature));
    engine::ArmatureBone* b = holder ? holder->getBone(bone) : nullptr;
    return b ? &b->displaySprite() : nullptr;
  }

 private:
  static GameDriver::Options options(const ScreenSize& size) {
    GameDriver::Options o;
    o.firstScene = "SelScene";
    o.frameSize = size.frame;
    return o;
  }

  GameDriver game_;
  bool ready_ = false;
};

// A touch area drawn by nothing of its own (a transparent source, a bone's touch node): it
// must lie on the screen; whether it shows is asked of the picture it covers.
Watched area(const std::string& label, engine::Node* node) { return {label, node, 0.0f, 1.0f}; }

// Whether the screen is the narrow one (853 units wide at 1024 x 768).
bool narrow() { return engine::Director::instance().winSize().width < 1000; }

// What the child must touch or watch at each step of the dish.
std::vector<Watched> watchedAt(SushiAtStep& at, const std::string& step) {
  std::vector<Watched> w = {{"home button", at.node("homeBtn")}};
  auto add = [&](std::initializer_list<Watched> more) { w.insert(w.end(), more); };
  if (step == "mat") {
    add({{"rice bucket", at.node("bucket")},
         area("rice (touch area)", at.node("rice")),
         // The nori box's centre lies 350 right of the screen's centre: on the narrow screen
         // 76.5 from its right edge, so the box, which holds the sheet 140 units from its left
         // side, reaches past that edge; the sheet (its touch area, below) lies on the screen.
         {"nori box", at.node("noriContainer"), 0.5f, narrow() ? 0.75f : 1.0f},
         area("nori (touch area)", at.node("nori")),
         area("mat (drop place)", at.node("matArea"))});
  } else if (step == "fillings") {
    for (const char* filling : {"shrimp", "meat", "egg", "CrabStick", "cuke"})
      add({{std::string("filling ") + filling, at.node(filling)}});
    add({{"mat", at.boneDisplay("matArmature", "cook_rbll_nmj")},
         area("mat (touch area)", at.node("matArea"))});
  } else if (step == "rolled") {
    add({{"rolled mat", at.boneDisplay("matArmature", "cook_rbll_nmj")},
         {"handle", at.boneDisplay("matArmature", "cook_rbll_zl02")},
         area("handle (touch area)", at.node("handleArea"))});
  } else if (step == "board") {
    add({{"knife", at.node("knife")},
         {"roll", at.node("roll")},
         {"plate", at.node("platePicture")}});
  } else if (step == "plating") {
    for (int i = 1; i <= 5; ++i) {
      const std::string n = std::to_string(i);
      add({{"piece " + n, at.boneDisplay("roll", "cook_rbll_q_k_nmj0" + std::to_string(i + 1))},
           area("piece " + n + " (touch area)", at.node("pieceArea" + n))});
    }
    add({{"end piece", at.boneDisplay("roll", "cook_rbll_q_w_nmj01")},
         area("end piece (touch area)", at.node("endPieceArea")),
         {"plate", at.node("platePicture")}});
    // The knife rests 370 left of the screen's centre, and further left by as much as the
    // screen fit moves the board to keep the plate on the screen: on the narrow screen that
    // place lies beyond the left edge. It is watched where its place lies on the screen.
    if (!narrow()) add({{"resting knife", at.node("restingKnife")}});
  }
  return w;
}

struct ScreenCase {
  KitchenStep step;
  ScreenSize size;
};
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.step.step << " " << c.size.name; }

// Each row of a table at each of the three screen sizes.
template <class Case, class Row>
std::vector<Case> atEverySize(const std::vector<Row>& rows) {
  std::vector<Case> all;
  for (const Row& row : rows)
    for (const ScreenSize& size : testsupport::screenSizes()) all.push_back({row, size});
  return all;
}

std::vector<KitchenStep> sushiSteps() {
  std::vector<KitchenStep> steps;
  for (const KitchenStep& step : testsupport::kitchenSteps())
    if (step.kitchen == "sushi") steps.push_back(step);
  return steps;
}

std::string caseName(const ScreenCase& c) {
  return std::to_string(c.step.index) + "_" + c.step.step + "_" + c.size.name;
}

class SushiScreens : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(SushiScreens, TheStepCoversTheScreenAndShowsWhatTheChildNeeds) {
  const ScreenCase& c = GetParam();
  SushiAtStep at(c.size, c.step);
  ASSERT_TRUE(at.ready()) << "the step was not reached";
  const testsupport::ScreenCheck check =
      testsupport::checkScreen(watchedAt(at, c.step.step), "sushi_" + caseName(c));
  EXPECT_TRUE(check.ok()) << check.describe();
}

INSTANTIATE_TEST_SUITE_P(Steps, SushiScreens,
                         ::testing::ValuesIn(atEverySize<ScreenCase>(sushiSteps())),
                         [](const auto& info) { return caseName(info.param); });

// The nodes a touch-down at `world` is offered to, front-most first, as the touch dispatcher
// offers it: shown, running, not paused, touch on with a handler, the point inside the node's
// own rectangle (unless the node takes touches anywhere).
void collectTouchable(engine::Node* n, Vec2 world, std::vector<engine::Node*>& out) {
  if (!n->isVisible()) return;
  const std::vector<engine::NodePtr>& kids = n->children();
  size_t i = 0;
  for (; i < kids.size() && kids[i]->localZOrder() < 0; ++i)
    collectTouchable(kids[i].get(), world, out);
  if (n->isTouchEnabled() && n->touchHandler() && n->isRunning() && !n->isPaused() &&
      (!n->isTouchHitTestEnabled() || n->contentRect().containsPoint(n->convertToNodeSpace(world))))
    out.push_back(n);
  for (; i < kids.size(); ++i) collectTouchable(kids[i].get(), world, out);
}

std::vector<engine::Node*> touchedAt(Vec2 world) {
  std::vector<engine::Node*> drawOrder;
  collectTouchable(engine::Director::instance().runningScene().get(), world, drawOrder);
  return {drawOrder.rbegin(), drawOrder.rend()};
}

bool within(const engine::Node* node, const engine::Node* ancestor) {
  for (const engine::Node* n = node; n; n = n->parent())
    if (n == ancestor) return true;
  return false;
}

std::string nodeNames(const std::vector<engine::Node*>& nodes) {
  std::string text;
  for (const engine::Node* n : nodes) text += (text.empty() ? "" : ", ") + n->name();
  return text.empty() ? "nothing" : text;
}

// One hint of the dish: the hand's name, the step at which it shows (and, for the mat tap
// hint, the filling whose landing starts it), what each of its points must hit, and for a
// drag hint the node whose box must hold where the slide ends.
struct HintCase {
  const char* hint;
  const char* step;
  std::vector<std::string> targets;  // one per point; a single name serves every point
  const char* dropTarget = nullptr;
  const char* before = nullptr;  // a filling tapped first
};

const std::vector<HintCase>& hintCases() {
  static const std::vector<HintCase> cases = {
      {"riceTip", "mat", {"rice"}, "matArea"},
      {"fillingTip", "fillings", {"shrimp", "meat", "egg", "CrabStick", "cuke"}},
      {"matTip", "fillings", {"matArea"}, nullptr, "egg"},
      {"openTip", "rolled", {"handleArea"}},
      {"knifeTip", "board", {"knife"}},
      {"piecesTip", "plating", {"pieceArea4"}, "plate"},
  };
  return cases;
}

struct HintScreen {
  HintCase hint;
  ScreenSize size;
};
void PrintTo(const HintScreen& c, std::ostream* os) { *os << c.hint.hint << " " << c.size.name; }

KitchenStep sushiStep(const std::string& name) {
  for (const KitchenStep& step : sushiSteps())
    if (step.step == name) return step;
  throw std::runtime_error("no sushi step " + name);
}

class SushiHints : public ::testing::TestWithParam<HintScreen> {};

TEST_P(SushiHints, EachPointOfTheHintLandsOnWhatItAsksForAndOnNothingElse) {
  const HintScreen& c = GetParam();
  SushiAtStep at(c.size, sushiStep(c.hint.step));
  ASSERT_TRUE(at.ready()) << "the step was not reached";
  if (c.hint.before) {
    at.game().tap(at.game().find(c.hint.before));
    at.game().advance(1.2f);
  }
  auto* hand = dynamic_cast<kitchen::HandTip*>(at.node(c.hint.hint));
  ASSERT_NE(hand, nullptr) << "the hint does not show";
  const engine::Node* parent = hand->parent();
  ASSERT_NE(parent, nullptr);
  const std::vector<Vec2>& points = hand->config();
  ASSERT_TRUE(c.hint.targets.size() == 1 || c.hint.targets.size() == points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    const std::string& target = c.hint.targets[c.hint.targets.size() == 1 ? 0 : i];
    const engine::Node* wanted = at.node(target);
    ASSERT_NE(wanted, nullptr) << target;
    const Vec2 point = parent->convertToWorldSpace(points[i]);
    const std::vector<engine::Node*> touched = touchedAt(point);
    EXPECT_TRUE(touched.size() == 1 && within(touched.front(), wanted))
        << "the point (" << point.x << ", " << point.y << ") asks for " << target
        << " and touches: " << nodeNames(touched);
    if (c.hint.dropTarget) {
      const Vec2 offset = i < hand->movePos().size() ? hand->movePos()[i] : Vec2{70, 0};
      const Vec2 end = parent->convertToWorldSpace(points[i] + offset);
      engine::Node* drop = at.node(c.hint.dropTarget);
      ASSERT_NE(drop, nullptr) << c.hint.dropTarget;
      EXPECT_TRUE(drop->cascadeBoundingBoxWorld().containsPoint(end))
          << "the slide ends at (" << end.x << ", " << end.y << "), outside " << c.hint.dropTarget;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Hints, SushiHints,
                         ::testing::ValuesIn(atEverySize<HintScreen>(hintCases())),
                         [](const auto& info) {
                           return std::string(info.param.hint.hint) + "_" + info.param.size.name;
                         });

}  // namespace
