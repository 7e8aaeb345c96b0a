// The second scene of the stir-fry dish (module "FryScene2"; the scene itself is named
// "FryScene", like the first). The first scene builds it with the chosen food through its
// stage change. The player switches the stove on, drags the oil bottle over the pan (pepper
// and salt for show), taps the pan five times to stir, and taps the plate button to take
// the dish back to the street.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "src/app/common/Common.h"
#include "src/app/gameobject/bottleanimal.h"
#include "src/app/gameobject/pananimal.h"
#include "src/app/scenes/KitchenScene.h"

class FryScene2 : public KitchenScene, public FryStoveCalls {
 public:
  static constexpr const char* kPlateButton = "cook_cc_fry/4cook_jz_33.png";
  static constexpr const char* kVictoryButton = "cook_cc_fry/3cook_cc_26.png";
  // The depth of the plate button, above the touch lock.
  static constexpr int kButtonZ = 11;
  // From the plate tap to the street.
  static constexpr float kExitDelay = 0.6f;

  // The hint hand's file and the files of the oil bottle, pan, pepper, salt, oil drop and
  // stove switch, whatever the arguments.
  static std::vector<std::string> boneList(const nlohmann::json& args = nlohmann::json::array());
  // The scene for the chosen food (the pan's default when empty).
  static std::shared_ptr<FryScene2> create(const std::string& foodName);
  // The dish the street serves for a fry food: "carrot", "eggplant", else "fry".
  static std::string dishId(const std::string& foodName);

  // The lock; the voice at 0.5 s; the lock lifted at 1.5 s.
  void onEnter() override;
  // Stops all sound and plays the street's music.
  void onExit() override;

  void sendMessage(const std::string& msg) override;
  void showTip() override;
  // The plate button pops in and pulses above the lock, which goes on; its touch-down stops
  // all sound and 0.6 s later enters the street with the dish.
  void plate() override;
  // The alternative ending's button: shaken on touch-down, then the street with the dish
  // and "showf".
  void createVictory() override;
  // The burst at (cx, cy + 50), scale 1.5.
  void playParticle() override;

  std::string foodName;
  pananimalPtr pan;
  bottleanimalPtr bar;
  // The plate button once shown, else null.
  zq::PictureNodePtr plateButton;

 private:
  FryScene2() = default;
  void build(const std::string& food);
  // The dish's button at (x W, y H) with `scale`: on touch-down `react` runs on it, then all
  // sound stops and 0.6 s later the street comes with the dish (and `hostCommand`, when one
  // is given). The lock goes on once the button is made.
  zq::PictureNodePtr finishButton(const char* picture, engine::Vec2 place, float scale,
                                  std::function<void(const zq::PictureNodePtr&)> react,
                                  const std::string& hostCommand);
};

// Registers FryScene2 with the scene registry under its module name.
void registerFryScene2();
