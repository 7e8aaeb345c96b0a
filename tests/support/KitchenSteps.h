// Every kitchen's steps reached through the kitchens' play helpers, from a game booted on
// the street: the shop's sign tapped, then each step of the dish played as a child plays it
// until the named step is the one that waits for the child. Used by tests that want to be
// at a given step (the monkey lets its random gestures loose there).
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "tests/support/GameDriver.h"
#include "tests/support/ScreenCheck.h"

namespace testsupport {

struct KitchenStep {
  // The shop's key on the street ("fry", "sushi", "noodle", "dumpling").
  std::string kitchen;
  // The step's name and its place in the dish, from 0 (the kitchen just entered).
  std::string step;
  int index = 0;
};

// Every step of every kitchen, in the order they are played.
const std::vector<KitchenStep>& kitchenSteps();

// One step of a kitchen on one of the screen sizes, for tests that check every step at each.
struct StepAtSize {
  KitchenStep step;
  ScreenSize size;
};
void PrintTo(const StepAtSize& c, std::ostream* os);

// The steps of `kitchen` (only the step `only` when it is given), each at every screen size.
std::vector<StepAtSize> stepsAtEverySize(const std::string& kitchen, const std::string& only = {});

// Taps the sign of the shop `kitchen` on the running street and waits for its kitchen
// through the loading scene; true when the kitchen runs.
bool openKitchen(GameDriver& game, const std::string& kitchen);

// From a kitchen just entered, plays each step before `step` (choices such as the food or
// the fillings from `random`); true when the step waits for the child.
bool playToStep(GameDriver& game, const KitchenStep& step, engine::Random& random);

}  // namespace testsupport
