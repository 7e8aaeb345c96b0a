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
#include "src/app/dumpling/BoilKitchen.h"
#include "src/app/dumpling/Rocker.h"

class DumplingScene3 : public engine::PhysicsSceneOf<GameScene>,
                       public RockerCalls,
                       public BoilKitchen {
 public:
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
  engine::NodePtr walls;
  std::array<engine::SpritePtr, MAX_DUMPLING_NUM + 1> dumplingBody{};
  std::array<engine::PhysicsBodyPtr, MAX_DUMPLING_NUM + 1> dumplingPhysics{};
  std::array<zq::PictureNodePtr, MAX_DUMPLING_NUM + 1> dumplingSprite{};
  std::array<zq::PictureNodePtr, MAX_DUMPLING_NUM + 1> dumplingSprite2{};
  zq::PictureNodePtr back_btn;

 private:
  DumplingScene3() : BoilKitchen(true) {}
  void build();
  void buildPhysics();
  bool touchDumpling(int i, const engine::TouchEvent& e) override;
  void cooked();
  void onPotEvent(engine::MovementEventType type, const std::string& movement) override;
};

// Registers the module "DumplingScene3".
void registerDumplingScene3();
