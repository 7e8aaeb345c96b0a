// The bamboo mat of the first sushi scene (a plain node holding its armature). Its steps:
// the rice dropped on it, two taps that spread the rice, the nori dropped on it, then up to
// five fillings laid in shuffled slots and a tap that rolls it ("ALL": the message picks
// what happens), and once rolled a tap on its handle that opens it; two seconds later the
// scene changes stage.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Node.h"
#include "src/app/elements/CreateArmatureEx.h"
#include "src/app/gameobject/ActionStep.h"
#include "src/app/gameobject/HandTip.h"

class sushianimal : public engine::Node {
 public:
  static constexpr const char* kArmature = "Game_cook_rbll_nmj";
  static constexpr const char* kMatBone = "cook_rbll_nmj";
  static constexpr const char* kHandleBone = "cook_rbll_zl02";
  // The slot bones, slot 1 to 5.
  static const std::array<const char*, 5> kSlotBones;
  // How many fillings the mat holds.
  static constexpr int kSlots = 5;
  // A slot point is the slot bone's lower-left corner plus this, in the armature's space.
  static constexpr engine::Vec2 kSlotOffset{65, 18};
  // How long a handed-out slot point keeps the next one back: the fillings' flight.
  static constexpr float kGuardSeconds = 0.4f;
  static constexpr engine::Vec2 kMatTip{100, -20};
  static constexpr engine::Vec2 kOpenTip{120, 60};
  static constexpr int kTipZ = 10;

  static std::shared_ptr<sushianimal> create();

  // A message to the mat's steps, with the point it came with (none for a tap).
  void receiveMessage(const std::string& msg, std::optional<engine::Vec2> pos = std::nullopt);
  // The world point of the next slot, starting the guard; none unless fillings are taken
  // now, at most four have been laid and no point was handed out in the last 0.4 s.
  std::optional<engine::Vec2> getfoodPos();
  // Lays a filling with that picture in the next slot; nothing once five are laid.
  void addfood(const std::string& picture);
  // The slot order: three swaps of two positions drawn from 1 to 5.
  void foodOrder();
  // The mat tap hint and its end.
  void showTip1();
  void hideTip1();
  // The open hint and its end.
  void showTip2();
  void hideTip2();

  CreateArmatureExPtr armature;
  // The mat's and the handle's touch areas; null when the bone is missing.
  engine::NodePtr matArea;
  engine::NodePtr handleArea;
  // The steps: rice, touch, touch, nori, ALL, end.
  StepList num;
  // Slot numbers in the order they are filled.
  std::array<int, kSlots> foodTable{1, 2, 3, 4, 5};
  // The number of the next filling, 1 to 6.
  int foodID = 1;
  // The point of the last message.
  std::optional<engine::Vec2> objPos;
  // True once the roll has completed.
  bool nextFlag = false;
  // True for 0.4 s after a slot point has been handed out.
  bool getFlag = false;
  std::shared_ptr<kitchen::HandTip> matTip;
  std::shared_ptr<kitchen::HandTip> openTip;

 private:
  sushianimal() = default;
  void build();
  // The step handler of the step that the message took.
  void playAnimal(const ActionStep& step, const std::string& msg);
  // True when the mat area's world box holds the point of the last message.
  bool onMat() const;
  // The rice or the nori laid: the drop sound, the mat shown, the step's movement.
  void lay(const ActionStep& step);
  // The roll under "ALL": the hints go, the roll plays, and its end makes the handle live.
  void roll(const ActionStep& step);
  // A filling's message under "ALL".
  void filling(const std::string& msg);
  // The bone of the slot that filling `id` takes, or null (with an error line).
  engine::ArmatureBone* slotBone(int id) const;

  bool firstFilling_ = true;
};
using sushianimalPtr = std::shared_ptr<sushianimal>;
