/*
 * Plays the noodle kitchen through a Driver by computing places from the screen size and looking
 * pieces up by name at each use, so no node is held between steps. The wait methods poll until a
 * piece is both there and at rest, and the gesture methods then act on it without checking. A
 * caller therefore pairs them in the order of play: cup, spoon, crank, bottles, toppings.
 */
#include "tests/support/NoodleKitchen.h"

#include <cmath>
#include <numbers>
#include <string>

namespace testsupport {

namespace {

// A null parent gives null, so the waits can poll before the kitchen has built its nodes.
engine::NodePtr childOf(const engine::NodePtr& parent, const std::string& name) {
  return parent ? parent->childByName(name) : nullptr;
}

// Looks at the node's own flag only, not at its parents; the waits below check the parent
// separately where it matters.
bool shown(const engine::NodePtr& node) { return node && node->isVisible(); }

// True when the node stands still at its place.
bool standsAt(const engine::NodePtr& node, engine::Vec2 place) {
  // Being at the place is not enough, since a running action could still move the node away. The
  // 0.01 allows for float rounding at the end of a slide.
  return node && std::fabs(node->position().x - place.x) < 0.01f &&
         std::fabs(node->position().y - place.y) < 0.01f && node->numberOfRunningActions() == 0;
}

}  // namespace

engine::Vec2 NoodleKitchen::centre() const {
  const engine::Size screen = driver_.director().winSize();
  return {screen.width / 2, screen.height / 2};
}

// On a screen of 1136 by 640 the centre is (568, 320) and the cup waits at (1016, 420).
engine::Vec2 NoodleKitchen::cupWaiting() const {
  return {driver_.director().winSize().width - 120, centre().y + 100};
}

engine::Vec2 NoodleKitchen::bowl() const { return centre() + engine::Vec2{-10, -120}; }
engine::Vec2 NoodleKitchen::stirCentre() const { return centre() + engine::Vec2{40, 35}; }
engine::Vec2 NoodleKitchen::crankPivot() const { return centre() + engine::Vec2{180, 8}; }
engine::Vec2 NoodleKitchen::noodles() const { return centre() + engine::Vec2{5, -100}; }

engine::NodePtr NoodleKitchen::cup() const { return driver_.find("water"); }
engine::NodePtr NoodleKitchen::spoon() const {
  return childOf(driver_.find("spoonRocker"), "rockerBtn");
}
engine::NodePtr NoodleKitchen::crank() const {
  return childOf(driver_.find("maxFlour"), "rockerBtn");
}
engine::NodePtr NoodleKitchen::bottle(int number) const {
  return childOf(driver_.find("eatNoodle"), "sauce" + std::to_string(number));
}
engine::NodePtr NoodleKitchen::topping(int number) const {
  return childOf(driver_.find("rectBg"), "minEat" + std::to_string(number));
}

bool NoodleKitchen::waitForCup() {
  return driver_.stepUntil([this] { return standsAt(cup(), cupWaiting()); });
}

void NoodleKitchen::dragCup(engine::Vec2 to) {
  // The press goes to the computed place and not to the cup itself, so waitForCup must have
  // succeeded first.
  const engine::Vec2 from = cupWaiting();
  driver_.dragAlong({from, {from.x - 150, from.y + 40}, to});
}

bool NoodleKitchen::waitForSpoon() {
  return driver_.stepUntil([this] { return shown(spoon()) && shown(driver_.find("spoonRocker")); });
}

void NoodleKitchen::turn(engine::Vec2 centre, float radius, float fromDegrees, float seconds,
                         bool lift) {
  // Rounded, because the float division can fall just under a whole number. Two seconds make 120
  // frames, which at 6 degrees each is 720 degrees, or two turns.
  const int frames = int(std::lround(seconds / Driver::kFrame));
  auto at = [&](float degrees) {
    const float radians = degrees * std::numbers::pi_v<float> / 180;
    return centre + engine::Vec2{std::cos(radians), std::sin(radians)} * radius;
  };
  // The driver's arc ends with a release, so a gesture that keeps the finger down is spelled out
  // here. The caller then has to release it.
  if (!lift) {
    driver_.press(at(fromDegrees));
    for (int i = 1; i <= frames; ++i) driver_.move(at(fromDegrees + degreesPerFrame * float(i)));
    return;
  }
  driver_.arc(centre, radius, fromDegrees, fromDegrees + degreesPerFrame * float(frames), frames);
}

// Starts at 180 degrees, the left side, 60 from the centre; the angle grows, which turns
// anticlockwise.
void NoodleKitchen::stir(float seconds, bool lift) { turn(stirCentre(), 60, 180, seconds, lift); }

bool NoodleKitchen::waitForCrank() {
  return driver_.stepUntil([this] {
    // The dough must exist and be hidden. A missing dough keeps the wait going, so a kitchen not
    // yet built is not taken for a ready one.
    engine::NodePtr dough = childOf(driver_.find("maxFlour"), "flourGruop");
    return shown(driver_.find("maxFlourNode")) && shown(crank()) && dough && !dough->isVisible();
  });
}

void NoodleKitchen::turnCrank(float seconds, bool lift) {
  turn(crankPivot(), 25, 90, seconds, lift);
}

bool NoodleKitchen::waitForBottles() {
  return driver_.stepUntil([this] {
    for (int number = 1; number <= 4; ++number) {
      engine::NodePtr b = bottle(number);
      // Twice the centre's x is the right edge of the screen. A bottle beyond it may have no
      // action running simply because its slide has not begun, so standing still alone would not
      // prove it has arrived.
      if (!b || !shown(driver_.find("eatNoodleNode")) || b->position().x > centre().x * 2 ||
          b->numberOfRunningActions() != 0)
        return false;
    }
    return true;
  });
}

void NoodleKitchen::dragBottle(int number, engine::Vec2 to) {
  // Taken from the bottle's present box, so the bottle must exist and stand still; call
  // waitForBottles first.
  const engine::Vec2 from = Driver::centreOf(bottle(number));
  driver_.dragAlong({from, {from.x - 120, from.y + 30}, to});
}

bool NoodleKitchen::waitForToppings() {
  return driver_.stepUntil([this] {
    engine::NodePtr panel = driver_.find("rectBg");
    // Tests the right edge as for the bottles, so a panel parked off screen does not count.
    return shown(panel) && panel->position().x < centre().x * 2 &&
           panel->numberOfRunningActions() == 0;
  });
}

void NoodleKitchen::turnPage(int page) {
  // Any page other than 1 taps the down button.
  driver_.tap(childOf(driver_.find("rectBg"), page == 1 ? "pageUp" : "pageDown"));
}

void NoodleKitchen::tapTopping(int number) { driver_.tap(topping(number)); }

}  // namespace testsupport
