// The fry cabinet at the left edge of the first stir-fry scene: a picture holding the six
// food items of CookConfig::ChaoCai_cabinet on its shelves. The first pick switches every
// item off and slides the cabinet out.
#pragma once

#include <memory>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Node.h"
#include "src/app/common/Common.h"
#include "src/app/gameobject/food.h"

class cabinet : public engine::Node {
 public:
  static constexpr const char* kPicture = "cook_cc_fry/3cook_cc_03.png";
  // The picture's place in the cabinet node, and how far it slides out.
  static constexpr engine::Vec2 kPicturePos{183, 0};
  static constexpr float kSlide = 183, kSlideSeconds = 0.4f;

  // The cabinet with its picture and its items, all live.
  static std::shared_ptr<cabinet> create();
  // The place of item i (1-based) in the picture's local space (origin at its lower-left):
  // (77 + (i mod 2) x 100, ceil(i / 2) x 140 - 70).
  static engine::Vec2 itemPlace(int i);

  // Switches every item's touch off and slides the picture 183 left in 0.4 s.
  void hideCabinet();

  zq::PictureNodePtr picture;
  // The items in the table's order.
  std::vector<foodPtr> foods;

 private:
  cabinet() = default;
};
using cabinetPtr = std::shared_ptr<cabinet>;
