// The three bottles (oil, pepper, salt) at the right of the second stir-fry scene. Once the
// stove is on, a bottle dragged over the pan and let go there flies to its pouring spot,
// pours and goes home; let go elsewhere, it goes home. The oil's pour lets three drops fall,
// and the second sends "dropoil" to the scene, which starts the frying; pepper and salt are
// shaken for show. A bottle can be taken again at any time: the grab stops the moves it was
// making, and its new release starts a new sequence.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Node.h"
#include "src/app/common/Common.h"
#include "src/app/elements/CreateArmatureEx.h"
#include "src/app/gameobject/HandTip.h"

class bottleanimal : public engine::Node {
 public:
  // One bottle, in the bottles object's space.
  struct BottleRow {
    std::string armature;
    std::string touchBone;
    engine::Vec2 home;
    engine::Vec2 shadowPos;
    float shadowScale;
    int restZ;
    // The movement whose every start sounds the shake (pepper and salt), else "".
    std::string shakeMovement;
  };
  // Oil, pepper and salt, in that order.
  static const std::vector<BottleRow> bottleRows;
  static constexpr const char* kShadow = "cook_cc_fry/5cook_rbll_07.png";
  // The bottle in the player's hand.
  static constexpr int kHeldZ = 5;
  // Units per second on the way home.
  static constexpr float kReturnSpeed = 400;
  // The pouring spots of the bottle's origin, as offsets from the screen centre (world).
  static constexpr engine::Vec2 kOilSpot{200, 210}, kShakeSpot{150, 180};
  // The oil's hint: from the oil bottle towards the pan.
  static constexpr engine::Vec2 kOilTip{80, 350}, kOilTipOffset{-250, -60};
  // The oil drop.
  static constexpr const char* kDropArmature = "Game_cook_cc_you";
  static constexpr const char* kDropBone = "cook_cc_dyp07";
  static constexpr engine::Vec2 kDropPos{12, 5};
  static constexpr float kDropFall = 140, kDropFallSeconds = 0.4f, kDropFadeSeconds = 0.1f;

  // One bottle's pieces.
  struct Bottle {
    const BottleRow* row = nullptr;
    CreateArmatureExPtr armature;
    zq::PictureNodePtr shadow;
    // Its touch area, or null when the bone is missing.
    engine::NodePtr touch;
  };

  // The bottles at home with their shadows, touch off.
  static std::shared_ptr<bottleanimal> create();

  // Switches the three bottles' touch on and starts the oil hint.
  void showTips();
  // Ends the oil hint and forgets it; nothing when none runs.
  void hideTips();
  // Every bottle to its resting depth, `bottle` to the held depth.
  void setSelect(const Bottle& bottle);
  // Every bottle to its resting depth.
  void unSelect();
  // The pour zone: y > 250 and cx - 200 < x < cx + 200 (world, strict on every side).
  static bool checkInRect(const engine::TouchEvent& e);
  // One oil drop, on a follower of the oil's drop bone; the follower goes with its drop.
  void dropoile();
  // The distance of two points.
  static float pDistance(engine::Vec2 a, engine::Vec2 b);

  // Oil, pepper, salt.
  std::vector<Bottle> bottles;
  std::shared_ptr<kitchen::HandTip> hand;

 private:
  bottleanimal() = default;
  void build();
  // The drag handler of bottle `index`.
  bool onBottleTouch(std::size_t index, const engine::TouchEvent& e);
  // The oil's movement ends: dyp02 -> dyp03 -> the drops, "dropoil" and dyp04.
  void onOilMovement(engine::MovementEventType type, const std::string& movement);
  // Back home in `seconds`, then touch on, shadow shown (the oil's hint ended) and unSelect.
  engine::ActionPtr goHome(std::size_t index, float seconds);
};
using bottleanimalPtr = std::shared_ptr<bottleanimal>;
