// The pieces of the boil step that the boiling scene and the boil nodes build and drive
// alike: the pot, its water, the jug, the stove switch, the tray with the raw dumplings, the
// drop areas, the stirring arrows with the ladle hint, and the ladle.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/action/Action.h"
#include "engine/base/Math.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "src/app/common/Common.h"
#include "src/app/dumpling/Rocker.h"
#include "src/app/elements/CreateArmatureEx.h"
#include "src/app/tips/HandTip.h"

class BoilKitchen {
 public:
  static constexpr int MAX_DUMPLING_NUM = 5;

  // The z orders and the tray dumplings' scale, which differ between the scene and the nodes.
  struct Layers {
    int tray = 10;
    int water = 9;
    int trayDumpling = 10;
    float trayDumplingScale = 0.85f;
  };
  // The jug's arrival, in seconds from the call: the wait, the move and the pulse's start.
  struct JugTimes {
    float delay = 1;
    float move = 0.3f;
    float pulse = 1.5f;
  };

  // Pot spot n (1 to 5): its position and rotation.
  static engine::Vec2 potSpot(int n);
  static float potSpotRotation(int n);

  CreateArmatureExPtr cookPot, gzWater, water;
  engine::NodePtr waterTouchNode;
  zq::PictureNodePtr potkg;
  int potkgNum = 0;
  engine::NodePtr jzArea, PotArea;
  zq::PictureNodePtr jzWan;
  std::array<zq::PictureNodePtr, MAX_DUMPLING_NUM + 1> dumpling{};
  engine::NodePtr arrowNode;
  zq::PictureNodePtr tipArrowLeft;
  engine::SpritePtr tipArrowRight;
  std::shared_ptr<HandTip> handTip;
  int touchJzNum = 0;
  std::shared_ptr<dumpling::Rocker> rockerNode;

 protected:
  explicit BoilKitchen(bool withSounds) : withSounds_(withSounds) {}
  virtual ~BoilKitchen() = default;

  // The owner's own answers to a tray dumpling's drag and to the pot's movement events.
  virtual bool touchDumpling(int i, const engine::TouchEvent& e) = 0;
  virtual void onPotEvent(engine::MovementEventType type, const std::string& movement) = 0;
  // Installs the handlers of the jug, the tray dumplings, the switch and the armatures'
  // movement events; they hold `owner` (the node this kitchen is part of) weakly.
  void wireKitchen(engine::Node& owner);

  // Builds the pieces on `on` in their order; `potDumplings` adds the pot dumplings between
  // the tray dumplings and the arrows.
  void buildKitchen(engine::Node& on, const Layers& layers,
                    const std::function<void()>& potDumplings);
  // The pot boils: its movement, the water's, and the tray 1 s later (`owner` carries it).
  void startBoiling(engine::Node* owner);
  // The jug comes in.
  void moveJug(const JugTimes& times);
  // The jug's drag; `owner` carries the delayed pour.
  bool dragJug(engine::Node* owner, const engine::TouchEvent& e);
  void onJugEvent(engine::MovementEventType type, const std::string& movement);
  void onWaterEvent(engine::MovementEventType type, const std::string& movement);
  // A tap of the stove switch.
  void tapSwitch();
  // The tray and the raw dumplings slide in; the voice 0.6 s later (`owner` carries it).
  void slideTrayIn(engine::Node* owner);
  // The tray dumpling i dragged: true in every phase. A drop in the pot counts, switches the
  // dumpling's touch off, puts it at `droppedZ` and flies it to its spot, then calls
  // `landed(n)`; any other release puts it back on the tray. After either, `fifth` runs once
  // five have been dropped.
  bool dragDumpling(int i, const engine::TouchEvent& e, int droppedZ,
                    const std::function<void(int)>& landed, const std::function<void()>& fifth);
  // A round pot dumpling's body in `w`: no rotation, no gravity, masks 1.
  static void addRoundBody(engine::PhysicsWorld& w, const engine::NodePtr& node, float radius,
                           engine::PhysicsBodyPtr* made = nullptr);
  // The ladle shown and open, the arrows and the still hint shown, the tray off screen.
  void openLadle();
  // The ladle hidden and locked.
  void closeLadle();
  // The switch back, turned to `rotation`, pulsing.
  void showSwitchAgain(float rotation);
  // The serving tray comes in from the right to (W - 200, y).
  void slideServingTray(float y);
  void playSound(const char* path) const;
  // `fn` after `seconds`, as an action of the node that runs it.
  static engine::ActionPtr after(float seconds, std::function<void()> fn);

 private:
  bool withSounds_;
};
