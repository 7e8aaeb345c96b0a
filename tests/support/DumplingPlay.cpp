/*
 * Turns each kitchen step into touches by looking nodes up by name, taking points from their
 * places and stepping until the scene shows the result. Required nodes go through need, which
 * fails the test, while polling uses the quiet lookups because a node may not be there yet. The
 * first two stages also have whole-stage functions that run five rounds and wait for the next
 * scene. The third stage is left as single steps for the test to call in order.
 */
#include "tests/support/DumplingPlay.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/director/Director.h"
#include "src/app/scenes/DumplingScene2.h"
#include "src/app/scenes/DumplingScene3.h"

namespace testsupport::dumpling {

namespace {

// The running scene's node of that name; without one the test fails, naming it (the kitchen
// has moved on, or the step was played in the wrong stage), and the answer is null.
engine::NodePtr need(GameDriver& game, const std::string& name) {
  engine::NodePtr node = game.find(name);
  if (!node)
    ADD_FAILURE() << "dumpling play: no node \"" << name << "\" in the running scene \""
                  << game.sceneName() << "\"";
  return node;
}

// Builds names such as "skinSprite3" and answers null quietly, which suits a wait that asks again
// every frame.
engine::NodePtr named(GameDriver& game, const std::string& name, int k) {
  return game.find(name + std::to_string(k));
}

engine::NodePtr need(GameDriver& game, const std::string& name, int k) {
  return need(game, name + std::to_string(k));
}

// A node counts as shown only if it and all its ancestors are visible. For null the loop does not
// run and the answer is false.
bool shown(const engine::NodePtr& node) {
  for (const engine::Node* n = node.get(); n != nullptr; n = n->parent())
    if (!n->isVisible()) return false;
  return node != nullptr;
}

}  // namespace

engine::Vec2 centre() {
  const engine::Size screen = engine::Director::instance().winSize();
  return {screen.width / 2, screen.height / 2};
}

bool rollSheet(GameDriver& game, int k) {
  const engine::Vec2 c = centre();
  engine::NodePtr rollingPin = need(game, "rollingPin");
  if (!rollingPin) return false;
  // Only the pin's x is used; the press and the whole stroke stay at the height of the screen
  // centre.
  const engine::Vec2 pin = rollingPin->position();
  // Into the dough and out of its far side, back in, and out of the other side.
  game.dragAlong(
      {{pin.x, c.y}, {c.x + 80, c.y}, {c.x - 160, c.y}, {c.x - 50, c.y}, {c.x + 200, c.y}}, 6);
  return game.stepUntil([&] { return shown(named(game, "skinSprite", k)); }, 3);
}

void sheetToBowl(GameDriver& game, int k) {
  engine::NodePtr sheet = need(game, "skinSprite", k);
  // Once one lookup has failed the next is skipped, so a wrong stage gives one failure, not
  // several.
  engine::NodePtr bowl = sheet ? need(game, "skinBowl") : nullptr;
  if (!bowl) return;
  // Both positions are used directly as world points, which holds only while the nodes' parent
  // space matches the world.
  game.drag(sheet->position(), bowl->position());
  game.advance(0.35f);
}

bool playRolling(GameDriver& game) {
  for (int k = 1; k <= 5; ++k) {
    if (!rollSheet(game, k)) return false;
    sheetToBowl(game, k);
  }
  return game.waitForSceneOf<DumplingScene2>(10) != nullptr;
}

bool fill(GameDriver& game, int k) {
  engine::NodePtr bowl = need(game, "jzXian");
  engine::NodePtr sheet = bowl ? need(game, "jzSkin", 1) : nullptr;
  engine::NodePtr filled = sheet ? need(game, "jzSkin", k) : nullptr;
  if (!filled) return false;
  // The drag ends on sheet 1 whatever k is, since the sheets lie on one another, but the wait
  // watches sheet k. For k = 3 the finger lets go over jzSkin1 and jzSkin3 has to start taking
  // touches.
  game.drag(GameDriver::centreOf(bowl), GameDriver::centreOf(sheet));
  return game.stepUntil([&] { return filled->isTouchEnabled(); }, 1);
}

void fold(GameDriver& game, int taps) {
  // Sheet 1's box: the sheets lie on one another, and a hidden sheet keeps its box.
  engine::NodePtr sheet = need(game, "jzSkin", 1);
  if (!sheet) return;
  // The point is taken once, so every tap lands on the same spot even if a fold changes the
  // sheet's box.
  const engine::Vec2 at = GameDriver::centreOf(sheet);
  for (int i = 0; i < taps; ++i) {
    game.tap(at);
    game.advance(0.2f);
  }
}

bool playFilling(GameDriver& game) {
  for (int k = 1; k <= 5; ++k) {
    if (!fill(game, k)) return false;
    fold(game);
    game.advance(1.1f);
  }
  return game.waitForSceneOf<DumplingScene3>(10) != nullptr;
}

bool pourWater(GameDriver& game) {
  engine::NodePtr jug = need(game, "water");
  if (!jug) return false;
  // The jug comes in from the right and is ready at 110 from the right edge: x 850 on a screen 960
  // wide. The 0.01 allows for float error, and the drag's start is read only after this wait.
  const float ready = engine::Director::instance().winSize().width - 110;
  if (!game.stepUntil([&] { return jug->position().x <= ready + 0.01f; }, 3)) return false;
  game.drag(GameDriver::centreOf(jug), centre() + engine::Vec2{25, 30});
  return game.stepUntil([&] { return shown(game.find("potkg")); }, 5);
}

void tapSwitch(GameDriver& game) {
  if (engine::NodePtr button = need(game, "potkg")) game.tap(GameDriver::centreOf(button));
}

bool waitForTray(GameDriver& game) {
  engine::NodePtr tray = need(game, "jzWan");
  if (!tray) return false;
  // Being visible is not enough: while an action still moves the tray, points read from its
  // dumplings would go stale.
  return game.stepUntil([&] { return shown(tray) && tray->numberOfRunningActions() == 0; }, 5);
}

void dropDumpling(GameDriver& game, int i) {
  engine::NodePtr dumpling = need(game, "dumpling", i);
  if (!dumpling) return;
  game.drag(GameDriver::centreOf(dumpling), centre() + engine::Vec2{25, 30});
  game.advance(0.45f);
}

void turnLadle(GameDriver& game, float degrees, int steps) {
  // The arc starts straight above the pivot, 70 away, and subtracting the degrees makes it
  // clockwise. The steps share the whole sweep: 360 degrees in 24 steps is 15 per move, so a
  // longer turn needs more steps to stay as fine.
  const engine::Vec2 pivot = centre() + engine::Vec2{22, 30};
  game.arc(pivot, 70, 90, 90 - degrees, steps);
}

bool waitForCooked(GameDriver& game) {
  // Returns at once if the switch is still showing, so call it after the tapped switch has gone
  // from view.
  return game.stepUntil([&] { return shown(game.find("potkg")); }, 20);
}

}  // namespace testsupport::dumpling
