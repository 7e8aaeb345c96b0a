/*
 * Plays the stir-fry kitchen mostly by fixed offsets from the screen centre and fixed waits,
 * looking up nodes only for the food, the pan and the plate button. The steps are meant to run in
 * kitchen order, since each starts from the state the one before leaves.
 */
#include "tests/support/FryPlay.h"

#include "engine/director/Director.h"
#include "src/app/scenes/FryScene2.h"

namespace testsupport::fry {

namespace {

// Read afresh on each call, so the points follow a changed design size.
engine::Size screen() { return engine::Director::instance().winSize(); }

}  // namespace

engine::Vec2 centre() { return {screen().width / 2, screen().height / 2}; }
engine::Vec2 markPoint() { return centre() + engine::Vec2{0, 10}; }
engine::Vec2 switchPoint() { return centre() + engine::Vec2{179, -40 - 87}; }
engine::Vec2 oilHome() { return centre() + engine::Vec2{260 + 80, -275 + 350}; }
engine::Vec2 overThePan() { return centre() + engine::Vec2{0, 80}; }
engine::Vec2 panPoint() { return centre() + engine::Vec2{-300, -40}; }
// A share of the screen rather than an offset: on 960 by 640 it is (864, 588.8).
engine::Vec2 platePoint() { return {screen().width * 0.9f, screen().height * 0.92f}; }

bool pick(GameDriver& game, const std::string& food) {
  game.advance(2.05f);
  engine::NodePtr item = game.find(food);
  if (!item) return false;
  game.tap(item);
  return true;
}

void cutAll(GameDriver& game) {
  game.advance(1.05f);
  for (int stroke = 0; stroke < 4; ++stroke) {
    game.tap(markPoint());
    game.advance(1.25f);
  }
}

bool panToStage2(GameDriver& game) {
  if (!game.stepUntil([&] { return game.find("pan") != nullptr; }, 5)) return false;
  game.advance(0.6f);
  // The pan is looked up again after the pause, so the tap uses its present place.
  game.tap(game.find("pan"));
  return game.stepUntil(
      [&] {
        return dynamic_cast<FryScene2*>(game.scene().get()) && !game.director().isInTransition();
      },
      3);
}

void stoveOn(GameDriver& game) {
  game.advance(1.55f);
  game.tap(switchPoint());
  game.advance(0.35f);
}

bool pourOil(GameDriver& game) {
  // Counted before the drag because the effect may start during the drag's own frames; comparing
  // with this count ignores earlier plays.
  const int before = game.effectsPlayed("cook_sy/sy_14.ogg");
  game.drag(oilHome(), overThePan(), 12);
  return game.stepUntil([&] { return game.effectsPlayed("cook_sy/sy_14.ogg") > before; }, 15);
}

void stir(GameDriver& game) {
  game.tap(panPoint());
  game.advance(2.5f);
}

bool stirAndServe(GameDriver& game) {
  for (int i = 0; i < 5; ++i) stir(game);
  if (!game.stepUntil([&] { return game.find("plateButton") != nullptr; }, 10)) return false;
  game.advance(1);
  game.tap(platePoint());
  // Matches by prefix, so a longer name that begins this way also counts.
  return game.stepUntil([&] { return game.sceneName().starts_with("LoadingScene"); }, 3);
}

}  // namespace testsupport::fry
