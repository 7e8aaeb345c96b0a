// What a child sees in the dumpling kitchen: every step (and the moments inside a step where
// something new must be touched or watched) played from the street at each screen size, the
// frame checked for places nothing covers, for the objects of that moment lying on the
// screen and not hidden under what is drawn over them, and for hints that point off what they
// ask for. With SNACK_SCREENS_DIR set the frames are written there as
// dumpling_<view>_<size>.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "src/app/AppMgr.h"
#include "src/app/scenes/DumplingScene.h"
#include "src/app/scenes/DumplingScene2.h"
#include "src/app/scenes/DumplingScene3.h"
#include "src/app/tips/HandTip.h"
#include "tests/support/DumplingPlay.h"
#include "tests/support/GameDriver.h"
#include "tests/support/KitchenSteps.h"
#include "tests/support/ScreenCheck.h"

namespace {

using testsupport::GameDriver;
using testsupport::KitchenStep;
using testsupport::ScreenSize;
using testsupport::Watched;
namespace play = testsupport::dumpling;

bool shown(const engine::NodePtr& node) {
  for (const engine::Node* n = node.get(); n != nullptr; n = n->parent())
    if (!n->isVisible()) return false;
  return node != nullptr;
}

// The running scene's node of that name, as a watched object.
Watched named(GameDriver& game, const std::string& label, const std::string& name) {
  return {label, game.find(name).get()};
}

// The five in a row: "<label> k" for the nodes "<name>k", each at least `minShown` showing.
void addFive(std::vector<Watched>& all, GameDriver& game, const std::string& label,
             const std::string& name, float minShown = 0.5f) {
  for (int k = 1; k <= 5; ++k)
    all.push_back(
        {label + " " + std::to_string(k), game.find(name + std::to_string(k)).get(), minShown});
}

// The dumplings of the pot keep the turn each had at its spot in the pot: an oval turned
// aslant fills about 40 % of its upright box with nothing over it, and the five, free bodies
// in a small pot or side by side on the tray, may lie partly over one another. Hidden under
// the water or the ladle, a dumpling shows nothing at all.
constexpr float kTurnedDumplingShown = 0.2f;

// The world box of a node's own content (its picture or its touch area, without what it
// carries).
engine::Rect ownBox(const engine::Node* node) {
  const engine::Size s = node->contentSize();
  const engine::Vec2 corners[] = {
      node->convertToWorldSpace({0, 0}), node->convertToWorldSpace({s.width, 0}),
      node->convertToWorldSpace({0, s.height}), node->convertToWorldSpace({s.width, s.height})};
  float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (const engine::Vec2& p : corners) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return {{x0, y0}, {x1 - x0, y1 - y0}};
}

// Where a hint hand points: where it shows up, or where it moves to.
struct Hint {
  std::string label;
  engine::Node* hand = nullptr;
  bool movedTo = false;
  // The object it asks for: the point must lie on its own box.
  engine::Node* target = nullptr;
};

// The faults of the hints: a hint or its object missing, or the point off the object.
std::vector<std::string> hintFaults(const std::vector<Hint>& hints) {
  std::vector<std::string> faults;
  for (const Hint& h : hints) {
    auto* hand = dynamic_cast<HandTip*>(h.hand);
    if (!hand || hand->config().empty() || !hand->parent() || !h.target) {
      faults.push_back(h.label + ": the hint or its object not found");
      continue;
    }
    const HandTip::Row& row = hand->config().front();
    const engine::Vec2 at =
        hand->parent()->convertToWorldSpace(h.movedTo ? row.after_pos : row.per_pos);
    const engine::Rect box = ownBox(h.target);
    if (!box.containsPoint(at))
      faults.push_back(h.label + ": the hint points at (" + std::to_string(int(at.x)) + ", " +
                       std::to_string(int(at.y)) + "), off its object");
  }
  return faults;
}

// One moment of the kitchen: the step reached through the kitchens' play helpers, what is
// played there on top, what the child must touch or watch then, and where its hints point.
struct View {
  std::string name;
  std::string step;
  std::function<bool(GameDriver&)> play;
  std::function<std::vector<Watched>(GameDriver&)> watched;
  std::function<std::vector<Hint>(GameDriver&)> hints = [](GameDriver&) {
    return std::vector<Hint>{};
  };
};

engine::Node* find(GameDriver& game, const std::string& name) { return game.find(name).get(); }

const std::vector<View>& views() {
  static const std::vector<View> all = {
      {"rolling", "rolling",
       [](GameDriver& game) {
         game.advance(0.5f);
         return true;
       },
       [](GameDriver& game) {
         return std::vector<Watched>{
             named(game, "dough", "dumplingWrapper"), named(game, "rolling pin", "rollingPin"),
             named(game, "sheet bowl", "skinBowl"),   named(game, "pin hint", "handTip2"),
             named(game, "pin arrow", "tipArrow"),    named(game, "home button", "back_btn")};
       },
       [](GameDriver& game) {
         return std::vector<Hint>{
             {"pin hint", find(game, "handTip2"), false, find(game, "pinArea")}};
       }},
      // The first sheet on the board, its drag hint running to the bowl.
      {"sheet", "rolling",
       [](GameDriver& game) {
         if (!play::rollSheet(game, 1)) return false;
         game.advance(1.5f);
         return true;
       },
       [](GameDriver& game) {
         return std::vector<Watched>{
             named(game, "sheet", "skinSprite1"), named(game, "sheet bowl", "skinBowl"),
             named(game, "drag hint", "handTip"), named(game, "rolling pin", "rollingPin")};
       },
       [](GameDriver& game) {
         return std::vector<Hint>{
             {"drag hint, from", find(game, "handTip"), false, find(game, "skinSprite1")},
             {"drag hint, to", find(game, "handTip"), true, find(game, "skinBowl")}};
       }},
      {"filling", "filling",
       [](GameDriver& game) {
         game.advance(1.6f);
         return true;
       },
       [](GameDriver& game) {
         std::vector<Watched> all = {
             named(game, "filling bowl", "jzXian"),
             named(game, "plate", "jzPiWan"),
             // The five sheets lie on one another: hiding the top one shows the next.
             {"wrapper sheets", game.find("jzSkin5").get(), 0},
             named(game, "dumpling bowl", "jzWan"),
             named(game, "drag hint", "handTip"),
             named(game, "home button", "back_btn")};
         // The clouds drift in the sky between the upper background and the table: the
         // second one stands near the middle of every screen.
         auto scene = std::dynamic_pointer_cast<DumplingScene2>(game.scene());
         const auto& children = scene ? scene->children() : std::vector<engine::NodePtr>{};
         all.push_back({"cloud", children.size() > 2 ? children[2].get() : nullptr, 0.5f});
         return all;
       },
       [](GameDriver& game) {
         return std::vector<Hint>{
             {"drag hint, from", find(game, "handTip"), false, find(game, "jzXian")},
             {"drag hint, to", find(game, "handTip"), true, find(game, "jzSkin1")}};
       }},
      // The spoon with its filling on the way from the bowl to the sheets, the finger down.
      {"spoon", "filling",
       [](GameDriver& game) {
         engine::NodePtr bowl = game.find("jzXian"), sheet = game.find("jzSkin1");
         if (!bowl || !sheet) return false;
         const engine::Vec2 from = GameDriver::centreOf(bowl), to = GameDriver::centreOf(sheet);
         game.press(from);
         for (int i = 1; i <= 4; ++i) game.move(from + (to - from) * (0.125f * float(i)));
         return true;
       },
       [](GameDriver& game) {
         return std::vector<Watched>{named(game, "spoon", "spoon"),
                                     named(game, "filling on the spoon", "spoonXian")};
       }},
      // Filling on the wrapper, then the first fold.
      {"folding", "filling",
       [](GameDriver& game) {
         if (!play::fill(game, 1)) return false;
         game.advance(0.1f);
         return true;
       },
       [](GameDriver& game) {
         return std::vector<Watched>{named(game, "filling on the wrapper", "jzPiXian"),
                                     named(game, "plate", "jzPiWan")};
       }},
      {"folded", "filling",
       [](GameDriver& game) {
         if (!play::fill(game, 1)) return false;
         play::fold(game, 1);
         game.advance(0.1f);
         return true;
       },
       [](GameDriver& game) {
         return std::vector<Watched>{named(game, "folding wrapper", "dumplingBone")};
       }},
      // Two dumplings folded and flown into the bowl.
      {"in_bowl", "filling",
       [](GameDriver& game) {
         for (int k = 1; k <= 2; ++k) {
           if (!play::fill(game, k)) return false;
           play::fold(game);
           game.advance(1.2f);
         }
         return true;
       },
       [](GameDriver& game) {
         return std::vector<Watched>{
             named(game, "dumpling 1", "dumpling1"), named(game, "dumpling 2", "dumpling2"),
             named(game, "dumpling bowl", "jzWan"), named(game, "filling bowl", "jzXian")};
       }},
      // The jug come in beside the pot.
      {"boil", "boil",
       [](GameDriver& game) {
         game.advance(1.5f);
         return true;
       },
       [](GameDriver& game) {
         return std::vector<Watched>{named(game, "jug", "water"), named(game, "pot", "cookPot"),
                                     named(game, "home button", "back_btn")};
       }},
      // The water poured, the stove switch showing.
      {"switch", "boil", [](GameDriver& game) { return play::pourWater(game); },
       [](GameDriver& game) {
         return std::vector<Watched>{named(game, "stove switch", "potkg"),
                                     named(game, "pot", "cookPot"),
                                     named(game, "water", "gzWater")};
       }},
      {"tray", "tray", [](GameDriver&) { return true; },
       [](GameDriver& game) {
         std::vector<Watched> all = {named(game, "tray", "jzWan"), named(game, "pot", "cookPot")};
         addFive(all, game, "raw dumpling", "dumpling");
         return all;
       }},
      // All five in the pot, the ladle open with its arrows and hint.
      {"ladle", "ladle",
       [](GameDriver& game) {
         game.advance(0.5f);
         return true;
       },
       [](GameDriver& game) {
         auto scene = std::dynamic_pointer_cast<DumplingScene3>(game.scene());
         std::vector<Watched> all = {named(game, "ladle", "rockerBtn"),
                                     {"left arrow", scene ? scene->tipArrowLeft.get() : nullptr},
                                     {"right arrow", scene ? scene->tipArrowRight.get() : nullptr},
                                     named(game, "ladle hint", "handTip")};
         addFive(all, game, "dumpling in the pot", "dumplingBody", kTurnedDumplingShown);
         return all;
       },
       [](GameDriver& game) {
         return std::vector<Hint>{
             {"ladle hint", find(game, "handTip"), false, find(game, "rockerBtn")}};
       }},
      {"cooked", "cooked", [](GameDriver&) { return true; },
       [](GameDriver& game) {
         std::vector<Watched> all = {named(game, "stove switch", "potkg"),
                                     named(game, "ladle", "rockerBtn")};
         addFive(all, game, "cooked dumpling", "dumplingBody", kTurnedDumplingShown);
         return all;
       }},
      // The stove off: the cooked dumplings lined up on the serving tray.
      {"serving", "cooked",
       [](GameDriver& game) {
         play::tapSwitch(game);
         engine::NodePtr tray = game.find("jzWan");
         if (!tray || !game.stepUntil([&] { return shown(tray) && tray->rotation() == 90; }, 5))
           return false;
         game.advance(3.2f);
         return true;
       },
       [](GameDriver& game) {
         std::vector<Watched> all = {named(game, "serving tray", "jzWan")};
         addFive(all, game, "served dumpling", "dumplingBody", kTurnedDumplingShown);
         return all;
       }},
  };
  return all;
}

struct Case {
  View view;
  ScreenSize size;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.view.name << "_" << c.size.name; }

std::vector<Case> cases() {
  std::vector<Case> all;
  for (const View& view : views())
    for (const ScreenSize& size : testsupport::screenSizes()) all.push_back({view, size});
  return all;
}

const KitchenStep* stepNamed(const std::string& name) {
  for (const KitchenStep& step : testsupport::kitchenSteps())
    if (step.kitchen == "dumpling" && step.step == name) return &step;
  return nullptr;
}

class DumplingScreens : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override { CUSTOMER = nlohmann::json::object(); }
  void TearDown() override { CUSTOMER = nlohmann::json::object(); }
};

TEST_P(DumplingScreens, CoveredWithEverythingOnScreenAndShowing) {
  const Case& c = GetParam();
  const KitchenStep* step = stepNamed(c.view.step);
  ASSERT_NE(step, nullptr) << c.view.step;
  GameDriver::Options options;
  options.firstScene = "SelScene";
  options.frameSize = c.size.frame;
  GameDriver game(options);
  game.boot();
  ASSERT_TRUE(game.waitForScene("SelScene", 15));
  ASSERT_TRUE(testsupport::openKitchen(game, "dumpling"));
  engine::Random random(7);
  ASSERT_TRUE(testsupport::playToStep(game, *step, random)) << c.view.step;
  ASSERT_TRUE(c.view.play(game)) << c.view.name;
  testsupport::ScreenCheck check =
      testsupport::checkScreen(c.view.watched(game), "dumpling_" + c.view.name + "_" + c.size.name);
  for (const std::string& fault : hintFaults(c.view.hints(game))) check.faults.push_back(fault);
  EXPECT_TRUE(check.ok()) << c.view.name << " at " << c.size.name << ":\n" << check.describe();
}

INSTANTIATE_TEST_SUITE_P(EveryStepAndSize, DumplingScreens, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return info.param.view.name + "_" + info.param.size.name;
                         });

}  // namespace
