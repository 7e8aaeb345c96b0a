#include "tests/support/KitchenSteps.h"

#include <map>

#include "src/app/scenes/DumplingScene2.h"
#include "src/app/scenes/DumplingScene3.h"
#include "tests/support/DumplingPlay.h"
#include "tests/support/FryPlay.h"
#include "tests/support/NoodleKitchen.h"
#include "tests/support/SushiSteps.h"

namespace testsupport {

namespace {

// The stir-fry's steps: the cabinet opens, a food onto the board, four cuts, the pan, the
// stove's switch, the oil, five stirs.
bool playFry(GameDriver& game, int to, engine::Random& random) {
  for (int step = 1; step <= to; ++step) {
    switch (step) {
      case 1:  // the cabinet opens at 2 s
        game.advance(2.5f);
        break;
      case 2: {  // a food onto the board
        engine::NodePtr food = game.find(random.range(0, 1) ? "meat" : "carrot");
        if (!food) return false;
        game.tap(food);
        game.advance(0.05f);
        break;
      }
      case 3:  // four cuts, then the pan comes
        fry::cutAll(game);
        if (!game.stepUntil([&] { return game.find("pan") != nullptr; }, 5)) return false;
        break;
      case 4:  // the pan opens the second scene with its stove
        if (!fry::panToStage2(game)) return false;
        break;
      case 5:  // the stove's switch
        fry::stoveOn(game);
        break;
      case 6:  // the oil over the pan; the frying starts
        if (!fry::pourOil(game)) return false;
        break;
      case 7:  // five stirs; the plate button comes
        for (int stir = 0; stir < 5; ++stir) fry::stir(game);
        if (!game.stepUntil([&] { return game.find("plateButton") != nullptr; }, 15)) return false;
        game.advance(1);
        break;
    }
  }
  return true;
}

// The sushi's steps: the rice and the nori on the mat, fillings and the roll, the board,
// the cuts.
bool playSushi(GameDriver& game, int to, engine::Random& random) {
  SushiSteps steps(game);
  for (int step = 1; step <= to; ++step) {
    switch (step) {
      case 1:
        steps.toFillings();
        break;
      case 2:
        for (const char* filling : {"shrimp", "egg", "cuke"})
          if (random.range(0, 1)) steps.tapFilling(filling);
        steps.roll();
        break;
      case 3:
        steps.openToStage2();
        if (!steps.onStage2()) return false;
        break;
      case 4:
        steps.cutAll();
        break;
    }
  }
  return true;
}

// The noodles' steps: the cup poured, the stir, the crank, a sauce, then the toppings wait.
bool playNoodle(GameDriver& game, int to, engine::Random& random) {
  NoodleKitchen kitchen(game);
  if (!kitchen.waitForCup()) return false;
  for (int step = 1; step <= to; ++step) {
    switch (step) {
      case 1:
        kitchen.dragCup(kitchen.bowl());
        if (!kitchen.waitForSpoon()) return false;
        break;
      case 2:
        kitchen.stir(6);
        if (!kitchen.waitForCrank()) return false;
        break;
      case 3:
        kitchen.turnCrank(9);
        if (!kitchen.waitForBottles()) return false;
        break;
      case 4:
        kitchen.dragBottle(random.range(1, 4), kitchen.noodles());
        if (!kitchen.waitForToppings()) return false;
        break;
    }
  }
  return true;
}

// The dumplings' steps: the five sheets, the five fillings, the water and the stove, the
// dumplings into the pot, the ladle's turn until they are cooked.
bool playDumpling(GameDriver& game, int to) {
  namespace play = dumpling;
  for (int step = 1; step <= to; ++step) {
    switch (step) {
      case 1:
        if (!play::playRolling(game)) return false;
        break;
      case 2:
        if (!play::playFilling(game)) return false;
        break;
      case 3:
        if (!play::pourWater(game)) return false;
        play::tapSwitch(game);
        if (!play::waitForTray(game)) return false;
        break;
      case 4:
        for (int i = 1; i <= 5; ++i) play::dropDumpling(game, i);
        break;
      case 5:
        play::turnLadle(game, 270);
        if (!play::waitForCooked(game)) return false;
        break;
    }
  }
  return true;
}

}  // namespace

const std::vector<KitchenStep>& kitchenSteps() {
  static const std::vector<KitchenStep> steps = [] {
    std::vector<KitchenStep> all;
    auto add = [&](const char* kitchen, std::initializer_list<const char*> names) {
      int index = 0;
      for (const char* name : names) all.push_back({kitchen, name, index++});
    };
    add("fry", {"entry", "cabinet", "cutting", "pan", "stove", "oil", "stirring", "plate"});
    add("sushi", {"mat", "fillings", "rolled", "board", "plating"});
    add("noodle", {"cup", "stir", "crank", "sauce", "toppings"});
    add("dumpling", {"rolling", "filling", "boil", "tray", "ladle", "cooked"});
    return all;
  }();
  return steps;
}

bool openKitchen(GameDriver& game, const std::string& kitchen) {
  engine::NodePtr sign = game.find("shop_" + kitchen);
  if (!sign) return false;
  // The sign's left part, clear of its keeper.
  const engine::Size size = sign->contentSize();
  game.tap(sign->convertToWorldSpace({size.width * 0.15f, size.height * 0.5f}));
  if (!game.stepUntil([&] { return game.sceneName().starts_with("LoadingScene"); })) return false;
  static const std::map<std::string, std::string> scenes = {{"fry", "FryScene"},
                                                            {"sushi", "SushiScene"},
                                                            {"noodle", "NoodleScene"},
                                                            {"dumpling", "DumplingScene"}};
  auto it = scenes.find(kitchen);
  return it != scenes.end() && game.waitForScene(it->second, 15);
}

bool playToStep(GameDriver& game, const KitchenStep& step, engine::Random& random) {
  if (step.kitchen == "fry") return playFry(game, step.index, random);
  if (step.kitchen == "sushi") return playSushi(game, step.index, random);
  if (step.kitchen == "noodle") return playNoodle(game, step.index, random);
  if (step.kitchen == "dumpling") return playDumpling(game, step.index);
  return false;
}

void PrintTo(const StepAtSize& c, std::ostream* os) { *os << c.step.step << " at " << c.size.name; }

std::vector<StepAtSize> stepsAtEverySize(const std::string& kitchen, const std::string& only) {
  std::vector<StepAtSize> all;
  for (const KitchenStep& step : kitchenSteps())
    if (step.kitchen == kitchen && (only.empty() || step.step == only))
      for (const ScreenSize& size : screenSizes()) all.push_back({step, size});
  return all;
}

}  // namespace testsupport
