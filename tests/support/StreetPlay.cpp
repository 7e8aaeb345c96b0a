#include "tests/support/StreetPlay.h"

#include "tests/support/DumplingPlay.h"
#include "tests/support/FryPlay.h"
#include "tests/support/KitchenSteps.h"
#include "tests/support/NoodleKitchen.h"
#include "tests/support/SushiSteps.h"

namespace testsupport {

namespace {

// The last step of the kitchen's dish: the one that waits for the child's finishing touch.
const KitchenStep* lastStep(const std::string& kitchen) {
  const KitchenStep* last = nullptr;
  for (const KitchenStep& step : kitchenSteps())
    if (step.kitchen == kitchen) last = &step;
  return last;
}

// The child's finishing touches at the last step; true when the way back has started or
// will start by itself.
bool finish(GameDriver& game, const std::string& kitchen) {
  if (kitchen == "fry") {
    engine::NodePtr button = game.find("plateButton");
    if (!button) return false;
    game.tap(fry::platePoint());
    return true;
  }
  if (kitchen == "sushi") {
    SushiSteps steps(game);
    for (int piece = 1; piece <= 6; ++piece) steps.dragPiece(piece, steps.platePoint());
    return true;
  }
  if (kitchen == "noodle") {
    NoodleKitchen noodles(game);
    noodles.tapTopping(1);
    noodles.tapTopping(3);
    noodles.turnPage(2);
    noodles.tapTopping(5);
    noodles.tapTopping(6);
    return true;
  }
  if (kitchen == "dumpling") {
    dumpling::tapSwitch(game);
    return true;
  }
  return false;
}

// Where the crowd puts seat `seat`'s chair and its table's desk.
engine::Vec2 chairPlace(int seat) {
  const customer::Table& table = customer::tableConfig[size_t((seat + 1) / 2 - 1)];
  return table.pos + engine::Vec2{seat % 2 == 1 ? -140.0f : 140.0f, 10};
}

engine::NodePtr childAt(customer& crowd, engine::Vec2 place) {
  for (const engine::NodePtr& child : crowd.children())
    if (child->position() == place) return child;
  return nullptr;
}

}  // namespace

bool serveDish(GameDriver& game, const std::string& kitchen, engine::Random& random) {
  const KitchenStep* last = lastStep(kitchen);
  if (!last || !openKitchen(game, kitchen)) return false;
  if (!playToStep(game, *last, random) || !finish(game, kitchen)) return false;
  // The kitchen's way back: its own leave, the loading scene, the street's fade.
  if (!game.stepUntil([&] { return game.sceneName().starts_with("LoadingScene"); }, 30))
    return false;
  return game.waitForScene("SelScene", 30);
}

customer::Animal* servedCustomer(customer& crowd) {
  if (crowd.eatDeskNum < 1) return nullptr;
  for (auto& a : crowd.animals)
    if (a->desknum == crowd.eatDeskNum) return a.get();
  return nullptr;
}

engine::NodePtr seatNode(customer& crowd, int seat) {
  if (seat < 1 || seat > 8) return nullptr;
  return childAt(crowd, chairPlace(seat));
}

engine::NodePtr tableNode(customer& crowd, int seat) {
  if (seat < 1 || seat > 8) return nullptr;
  return childAt(crowd, customer::tableConfig[size_t((seat + 1) / 2 - 1)].pos);
}

}  // namespace testsupport
