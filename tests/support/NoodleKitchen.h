// The noodle kitchen played through the driver's touches: the places where the kitchen puts
// its pieces (from the screen size) and each step of the child's play, found by the names
// of the kitchen's nodes.
#pragma once

#include "engine/base/Math.h"
#include "engine/scene/Node.h"
#include "tests/support/Driver.h"

namespace testsupport {

class NoodleKitchen {
 public:
  explicit NoodleKitchen(Driver& driver) : driver_(driver) {}

  // The screen centre and the places the kitchen uses.
  engine::Vec2 centre() const;
  engine::Vec2 cupWaiting() const;
  engine::Vec2 bowl() const;
  engine::Vec2 stirCentre() const;
  engine::Vec2 crankPivot() const;
  engine::Vec2 noodles() const;

  // The kitchen's pieces in the running scene (null when not there).
  engine::NodePtr cup() const;
  engine::NodePtr spoon() const;
  engine::NodePtr crank() const;
  engine::NodePtr bottle(int number) const;
  engine::NodePtr topping(int number) const;

  // Waits until the cup has slid in; false when it does not come.
  bool waitForCup();
  // Drags the cup along a bent path and lets it go at `to`.
  void dragCup(engine::Vec2 to);
  // Waits until the pour has ended and the spoon shows.
  bool waitForSpoon();
  // Presses the spoon on its left side and stirs anticlockwise round the stirring centre
  // for `seconds` (one move a frame); lifts at the end unless `lift` is false.
  void stir(float seconds, bool lift = true);
  // Waits until the dough has fallen in and the crank takes presses.
  bool waitForCrank();
  // Presses the crank above its pivot and turns it anticlockwise for `seconds` (one move a
  // frame); lifts at the end unless `lift` is false.
  void turnCrank(float seconds, bool lift = true);
  // Waits until the four bottles stand in their slots.
  bool waitForBottles();
  // Drags bottle `number` (1 to 4) along a bent path and lets it go at `to`.
  void dragBottle(int number, engine::Vec2 to);
  // Waits until the topping panel has slid in.
  bool waitForToppings();
  // Taps a page button (1: up, toppings 1 to 4; 2: down, toppings 5 and 6).
  void turnPage(int page);
  // Taps topping `number` (1 to 6); its page must show.
  void tapTopping(int number);

  // Degrees a frame of the stirring and cranking gestures.
  static constexpr float degreesPerFrame = 6;

 private:
  // Presses at `fromDegrees` on the circle and moves round it, one move a frame.
  void turn(engine::Vec2 centre, float radius, float fromDegrees, float seconds, bool lift);
  Driver& driver_;
};

}  // namespace testsupport
