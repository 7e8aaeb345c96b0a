// The sushi dish played as a child plays it, step by step, with real touches at the places
// the kitchen puts its pieces: the rice and the nori dragged onto the mat, the taps that
// spread, roll and open it, the fillings, the knife's five cuts and the pieces dragged onto
// the plate. Shared by the sushi scene tests and the end-to-end play-through.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "tests/support/GameDriver.h"

namespace testsupport {

class SushiSteps {
 public:
  explicit SushiSteps(GameDriver& game) : game_(game) {}

  // The screen centre.
  static engine::Vec2 centre();
  // Where the mat lies, and the mat tap point (where the mat tap hint points).
  static engine::Vec2 matPoint();
  static engine::Vec2 matTapPoint();
  // The point where a filling is reported landed.
  static engine::Vec2 landingPoint();

  // The world centre of the named node's box; the screen's origin when there is none (a
  // test then fails on what did not happen).
  engine::Vec2 at(const std::string& node) const;

  // Boots the game on the street, taps the sushi sign and waits for the kitchen through the
  // loading scene; true when the kitchen runs.
  bool enterFromStreet();
  // On the street: taps the sushi sign and waits for the kitchen through the loading scene.
  bool enterKitchen();
  // Drags the source ("rice" or "nori") from its place and lets go at `to`.
  void dragSource(const std::string& source, engine::Vec2 to);
  // The lock's end, the rice on the mat, the two spreading taps, the nori on the mat.
  void toFillings();
  // Taps a filling and waits out its flight.
  void tapFilling(const std::string& name);
  // Taps the mat to roll it and waits for the roll's end.
  void roll();
  // Taps the rolled mat's handle and waits for the second scene to run.
  void openToStage2();
  // Whether the second sushi scene runs (its cutter is there) and no transition runs.
  bool onStage2() const;
  // Five knife taps, each as soon as the knife is back, and the last cut's end.
  void cutAll();
  // Drags piece `i` (1 to 5; 6 is the end piece) from the roll to `to`.
  void dragPiece(int i, engine::Vec2 to);
  // The plate's centre.
  engine::Vec2 platePoint() const;
  // The whole first scene with these fillings, then the second scene's cuts.
  void toPlating(const std::vector<std::string>& fillings);

 private:
  GameDriver& game_;
};

}  // namespace testsupport
