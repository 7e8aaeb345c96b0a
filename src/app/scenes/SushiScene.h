// The first scene of the sushi dish ("SushiScene", entered from the street with no
// argument): the player drags rice onto the bamboo mat, taps it twice to spread the rice,
// drags a nori sheet onto it, taps up to five fillings from the bowl (each flies onto the
// mat into a shuffled slot), taps the mat to roll it and taps the rolled mat's handle to
// open it; two seconds later the second scene (SushiScene2) slides in.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "src/app/common/Common.h"
#include "src/app/gameobject/HandTip.h"
#include "src/app/gameobject/food.h"
#include "src/app/gameobject/shushifood.h"
#include "src/app/gameobject/sushianimal.h"
#include "src/app/gameobject/sushifood.h"
#include "src/app/gameobject/sushifood2.h"
#include "src/app/scenes/KitchenScene.h"

class SushiScene : public KitchenScene, public FoodSelCalls, public SushiCalls {
 public:
  // The depth of the scene's touch lock.
  static constexpr int kLockZ = 20;
  // The depth of the scene's hints.
  static constexpr int kTipZ = 10;
  // The containers' depths: at rest, and while their source is dragged.
  static constexpr int kContainerZ = 1, kDraggedZ = 5;

  // The hint hand's file and the files of the mat, the roll and the sushi bar.
  static std::vector<std::string> boneList(const nlohmann::json& args = nlohmann::json::array());
  static std::shared_ptr<SushiScene> create();

  // "showb"; the lock; the music at volume 0.75; the voice at 0.5 s; the lock lifted at
  // 1.5 s; the rice hint at 2 s, unless the rice already lies on the mat.
  void onEnter() override;

  // A source was let go or a filling landed: the mat hears of it with the point.
  void foodSel(const std::string& foodName, engine::Vec2 pos) override;
  std::optional<engine::Vec2> getfoodPoint() override;
  void beSelect(const shushifood& source) override;
  void unSelect() override;
  // The rice hint: a drag from 40 below the rice source to the mat.
  void showTip1();
  void hideTip1() override;
  // The filling hint: taps beside the five fillings in the bowl.
  void showTip2() override;
  void hideTip2() override;
  // A filling raised above the others; all fillings back at rest. No step calls them.
  void insideFoodSelect(const sushifood& filling);
  void insideFoodUnselect();
  // The burst at (cx - 50, cy - 100), scale 1.2.
  void playParticle() override;
  void nextScene() override;

  sushianimalPtr mat;
  sushifood2Ptr rice;
  sushifood2Ptr nori;
  std::vector<sushifoodPtr> fillings;
  // Each drag source's container.
  std::map<const shushifood*, zq::PictureNodePtr> containers;
  std::shared_ptr<kitchen::HandTip> riceTip;
  std::shared_ptr<kitchen::HandTip> fillingTip;

 private:
  SushiScene() : KitchenScene(kLockZ) {}
  void build();
};

// Registers SushiScene with the scene registry.
void registerSushiScene();
