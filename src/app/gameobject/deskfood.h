// The plate on a street table: the empty plate, the remains and the full portion stacked in
// that order (the full portion on top). It steps from full to empty as its customer eats,
// and once empty it fades out after 10 s and removes itself 1 s later.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "src/app/common/Common.h"

class deskfood;
using deskfoodPtr = std::shared_ptr<deskfood>;
using deskfoodWeak = std::weak_ptr<deskfood>;

class deskfood : public engine::Node {
 public:
  // Seconds from the plate showing empty to its fade, the fade's length, and the removal.
  static constexpr float kFadeDelay = 10;
  static constexpr float kFadeTime = 0.5f;
  static constexpr float kRemoveDelay = 11;

  // A plate of the dish's pictures, all shown; "" (no dish) and unknown ids show dumplings.
  static deskfoodPtr create(const std::string& config = "");

  // Hides the full portion (the remains show).
  void half();
  // Hides the remains (the empty plate shows) and starts the plate's going.
  void all();
  // One bite of a customer's own meal: the bite sound, then the next picture shows; the
  // step that empties the plate starts its going.
  void nextState();

  // The dish the plate was made for.
  std::string config;
  // The empty plate, the remains and the full portion.
  std::vector<zq::PictureNodePtr> foodState;
  // Bite steps taken by nextState, plus one.
  int foodnum = 1;

 private:
  deskfood() = default;
  // The fade of the empty plate and the removal of the plate node, as delayed calls.
  void startGoing();
};
