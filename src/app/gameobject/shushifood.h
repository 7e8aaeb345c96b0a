// The sushi kitchen's food items: a food item (food.h) with a carried picture, the picture
// shown while the item is carried or flies (CookConfig::sushifoodDrag by the item's name), a
// hidden child of the item at its origin. The drag sources for rice and nori (sushifood2.h)
// and the fillings in the bowl (sushifood.h) each give it their own touch handler.
#pragma once

#include <memory>

#include "engine/base/Math.h"
#include "engine/input/TouchDispatcher.h"
#include "src/app/common/Common.h"
#include "src/app/gameobject/food.h"

class shushifood;

// Offered by the first sushi scene to its food items and its mat.
class SushiCalls {
 public:
  virtual ~SushiCalls() = default;
  // The slot point for the next filling, in world space; none when no filling may fly now.
  virtual std::optional<engine::Vec2> getfoodPoint() = 0;
  // The source is being dragged: its container comes to the front.
  virtual void beSelect(const shushifood& source) = 0;
  // No source is being dragged.
  virtual void unSelect() = 0;
  // The rice hint ends.
  virtual void hideTip1() = 0;
  // The filling hint starts; and ends (it is forgotten).
  virtual void showTip2() = 0;
  virtual void hideTip2() = 0;
  // The stage change to the second sushi scene.
  virtual void nextScene() = 0;
};

class shushifood : public food {
 public:
  // Installs the carried picture (once) and the item's handler on its picture: every touch
  // that begins on it is claimed and goes to onTouch.
  void touch() override;

  // The carried picture, hidden at the item's origin except while carried or flying.
  zq::PictureNodePtr dragPicture;

 protected:
  shushifood() = default;
  // The item's answer to one touch phase.
  virtual void onTouch(const engine::TouchEvent& event) = 0;
  // Hides the carried picture and puts it back at the item's origin.
  void putBack();
};
