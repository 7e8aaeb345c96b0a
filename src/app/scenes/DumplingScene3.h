// The last stage of the dumpling kitchen (module "DumplingScene3", scene "DumplingScene"):
// the child pours the jug into the pot, switches the stove on, drops the five dumplings into
// the boiling water, may stir them with the ladle while they cook for 10 s, switches the
// stove off and watches the cooked dumplings go onto the tray; then the street gets
// "dumpling". The pot dumplings are gravity-free circles inside invisible walls, in the
// scene's own physics world, stepped three times 1/230 s a frame while the ladle rests.
#pragma once

#include <array>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "src/app/common/Common.h"
#include "src/app/dumpling/Rocker.h"
#include "src/app/elements/CreateArmatureEx.h"
#include "src/app/tips/HandTip.h"

class DumplingScene3 : public engine::PhysicsSceneOf<GameScene>, public RockerCalls {
 public:
  static constexpr int MAX_DUMPLING_NUM = 5;
  // One manual physics step and the steps per frame while the ladle rests.
  static constexpr float kPotStep = 1.0f / 230.0f;
  static constexpr int kPotStepsPerFrame = 3;

  static std::vector<std::string> boneList(const nlohmann::json& args = nlohmann::json::array());
  static std::shared_ptr<DumplingScene3> create();

  // The jug comes in.
  void onEnter() override;
  // Every sound stops and the street's music starts.
  void onExit() override;

  std::pair<engine::NodePtr, engine::NodePtr> getArrowNodeAndHandTip() override;
  // The five pot dumplings (carriers), by pot spot.
  std::vector<engine::SpritePtr> getDumpling() const;

  void moveWater();
  void moveJzAndjzWan();
  void okDumpling();
  void moveJzWanMove2();
  void backSelScene();

  engine::PhysicsWorld& world() { return physicsWorld(); }
  CreateArmatureExPtr cookPot, gzWater, water;
  engine::NodePtr waterTouchNode;
  zq::PictureNodePtr potkg;
  int potkgNum = 0;
  engine::NodePtr jzArea, PotArea, walls;
  zq::PictureNodePtr jzWan;
  std::array<zq::PictureNodePtr, MAX_DUMPLING_NUM + 1> dumpling{};
  std::array<engine::SpritePtr, MAX_DUMPLING_NUM + 1> dumplingBody{};
  std::array<engine::PhysicsBodyPtr, MAX_DUMPLING_NUM + 1> dumplingPhysics{};
  std::array<zq::PictureNodePtr, MAX_DUMPLING_NUM + 1> dumplingSprite{};
  std::array<zq::PictureNodePtr, MAX_DUMPLING_NUM + 1> dumplingSprite2{};
  engine::NodePtr arrowNode;
  zq::PictureNodePtr tipArrowLeft;
  engine::SpritePtr tipArrowRight;
  std::shared_ptr<HandTip> handTip;
  int touchJzNum = 0;
  std::shared_ptr<dumpling::Rocker> rockerNode;
  zq::PictureNodePtr back_btn;

 private:
  DumplingScene3() = default;
  void build();
  void buildPhysics();
  bool touchWater(const engine::TouchEvent& e);
  bool touchDumpling(int i, const engine::TouchEvent& e);
  void tapSwitch();
  void cooked();
  // The pot's 10-s cooking time, the water's and the jug's movement ends.
  void onPotEvent(engine::MovementEventType type, const std::string& movement);
  void onWaterEvent(engine::MovementEventType type, const std::string& movement);
  void onJugEvent(engine::MovementEventType type, const std::string& movement);
};

// Registers the module "DumplingScene3".
void registerDumplingScene3();
