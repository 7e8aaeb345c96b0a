// The first scene of the stir-fry dish ("FryScene", entered from the street with no
// argument): the player picks one of six foods from the cabinet, the food jumps onto the
// board, four taps on it cut it, the knife goes home, a pan slides in from the right, and a
// tap on the pan changes stage to the second scene (FryScene2) with the chosen food.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "src/app/common/Common.h"
#include "src/app/gameobject/HandTip.h"
#include "src/app/gameobject/cabinet.h"
#include "src/app/gameobject/food.h"
#include "src/app/gameobject/foodanimal.h"
#include "src/app/scenes/KitchenScene.h"

class FryScene : public KitchenScene, public FoodSelCalls, public FryPanCalls {
 public:
  // The cabinet hint's points, in the scene's space.
  static const std::vector<engine::Vec2> kCabinetTips;
  static constexpr const char* kPanPicture = "cook_cc_fry/3cook_cc_28.png";

  // The hint hand's file and the six food armature files (cuke, carrot, eggplant, meat,
  // sausage, tomato), whatever the arguments.
  static std::vector<std::string> boneList(const nlohmann::json& args = nlohmann::json::array());
  static std::shared_ptr<FryScene> create();

  // "showb"; the lock; the music at volume 0.75; the voice at 0.5 s; at 2 s the cabinet
  // hint, the lock lifted and the next voice.
  void onEnter() override;

  // A food item was touched: the board takes it, the cabinet goes, the hint ends, the pick
  // sound plays and the next voice 1.5 s later.
  void foodSel(const std::string& foodName, engine::Vec2 pos) override;
  // The cabinet hint: a kitchen hint hand with these points, tapping.
  void showTips(const std::vector<engine::Vec2>& points);
  // Ends the running hint and forgets it; nothing when none runs.
  void hideTips();
  // The pan slides in from the right and pulses; one touch-down on it changes stage.
  void pan() override;
  // The burst at (cx, cy), scale 1.2.
  void playParticle() override;
  // The stage change to FryScene2 with the chosen food.
  void gotoNextScene();

  // The chosen food; "" until a pick.
  std::string foodName;
  // True until the pan has been tapped.
  bool sceneFlag = true;
  std::shared_ptr<kitchen::HandTip> hand;
  cabinetPtr cabinet;
  foodanimalPtr foodanimal;
  // The pan picture once it came in, else null.
  zq::PictureNodePtr panPicture;

 private:
  FryScene() = default;
  void build();
};

// Registers FryScene with the scene registry.
void registerFryScene();
