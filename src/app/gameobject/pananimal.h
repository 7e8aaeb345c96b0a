// The pan and the stove switch of the second stir-fry scene (a plain node under the pan).
// The switch pulses with its hint until it is tapped; then the stove is on, the bottles go
// live, and the pan takes messages: the oil's "dropoil" starts the frying (gz02, gz03 with
// the sizzle, gz04 with the pan hint), five taps stir the food (gz05, then gz07 four times),
// each stir's end tinting the food a little darker, and after the fifth the particles burst,
// gz08 plays, and at its first end the scene shows the plate button.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/armature/Armature.h"
#include "engine/base/Color.h"
#include "engine/base/Math.h"
#include "engine/scene/Node.h"
#include "src/app/common/Common.h"
#include "src/app/elements/CreateArmatureEx.h"
#include "src/app/gameobject/ActionStep.h"
#include "src/app/gameobject/HandTip.h"

// Offered by the second stir-fry scene to the pan and the bottles.
class FryStoveCalls {
 public:
  virtual ~FryStoveCalls() = default;
  // A message for the pan.
  virtual void sendMessage(const std::string& msg) = 0;
  // The stove is on: the bottles go live with their hint.
  virtual void showTip() = 0;
  // The dish is done: the plate button.
  virtual void plate() = 0;
  // The alternative ending's button.
  virtual void createVictory() = 0;
};

class pananimal : public engine::Node {
 public:
  static constexpr const char* kDefaultFood = "sausage";
  static constexpr const char* kPanArmature = "Game_cook_cc_gz";
  static constexpr const char* kPanBone = "cook_cc_sb_gz03";
  static constexpr const char* kSwitchArmature = "Game_cook_cc_gz_kg";
  static constexpr const char* kSwitchBone = "cook_cc_dcl_kg01";
  static constexpr engine::Vec2 kSwitchPos{179, -87};
  static constexpr engine::Vec2 kSwitchTip{190, -100};
  static constexpr engine::Vec2 kPanTip{-300, 0};
  // The pulse of the switch, in native scale.
  static constexpr float kSwitchBig = 0.8f, kSwitchSmall = 0.73f;
  // The five tints of the food, darker each time.
  static const std::array<engine::Color3B, 5> kTints;
  static constexpr const char* kSizzle = "music_en/cook_yx/cc_7.ogg";

  // The pan for the food (kDefaultFood when empty), the switch pulsing with its hint.
  static std::shared_ptr<pananimal> create(const std::string& foodName = "");
  // The picture each of the 12 food bones shows for the food.
  static std::string foodPicture(const std::string& foodName);
  // The 12 food bones' names.
  static std::vector<std::string> foodBones();

  // A message to the pan's steps (see ActionStep.h); dropped until the stove is on.
  void sendMessage(const std::string& msg);
  // The pan hint (tap, at kPanTip) and its end.
  void showTips();
  void hideTips();
  // The switch hint (tap, at kSwitchTip) and its end.
  void showTip2();
  void hideTip2();
  // The alternative ending: a picture slides in from the right; a touch-down on it slides
  // it out, and 1.2 s later the scene's createVictory runs.
  void plate();
  // Holds the pan's movement.
  void stopFry();

  std::string foodName;
  CreateArmatureExPtr panArmature;
  // The pan's touch area, or null when the bone is missing.
  engine::NodePtr panTouch;
  CreateArmatureExPtr switchArmature;
  // The switch's touch area, or null when the bone is missing.
  engine::NodePtr switchTouch;
  // The pan's steps: dropoil, play, play, fry, fry, sendMessage.
  StepList num;
  // The next tint, 1 to 6.
  int colorNum = 1;
  // True once the stove is on.
  bool startFlag = false;
  // The food bones whose displays are tinted, taken when gz03 ends.
  std::vector<engine::ArmatureBone*> foodDisplays;
  std::shared_ptr<kitchen::HandTip> panTip;
  std::shared_ptr<kitchen::HandTip> switchTip;
  // The alternative ending's picture, once shown.
  zq::PictureNodePtr platePicture;

 private:
  pananimal() = default;
  void build(const std::string& food);
  void onSwitchTap();
  void onPanTap();
  // The step handler of the step that `msg` took.
  void playAnimal(const ActionStep& step);
  // The handler of the pan's movement ends until the last step.
  void onPanMovement(engine::MovementEventType type, const std::string& movement);
  // Tints the food with tint `index` (1-based).
  void tint(int index);
};
using pananimalPtr = std::shared_ptr<pananimal>;
