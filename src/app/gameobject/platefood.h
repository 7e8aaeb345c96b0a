// The plate of the second sushi scene (a plain node): its picture with six hidden spots,
// shown one by one, in order, as pieces are let go over it; the sixth ends the dish a
// second later.
#pragma once

#include <memory>
#include <vector>

#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Node.h"
#include "src/app/common/Common.h"

class platefood : public engine::Node {
 public:
  static constexpr const char* kPicture = "cook_rbll_sushi/5cook_rbll_29.png";
  static constexpr const char* kSpotPicture = "cook_rbll_sushi/5cook_rbll_30.png";
  static constexpr float kSpotScale = 1.15f;
  static constexpr int kSpots = 6;
  // From the sixth piece to the end of the dish.
  static constexpr float kFinishDelay = 1;

  static std::shared_ptr<platefood> create();
  // The place of spot i (1 to 6) in the plate picture's space.
  static engine::Vec2 spotPlace(int i);

  // A piece let go at the event's point: true when it now lies on the plate (the next spot
  // shows); false when the point misses the plate or the plate is full.
  bool check(const engine::TouchEvent& event);

  zq::PictureNodePtr picture;
  std::vector<zq::PictureNodePtr> spots;
  // The next spot, 1 to 7.
  int num = 1;

 private:
  platefood() = default;
  void build();
};
using platefoodPtr = std::shared_ptr<platefood>;
