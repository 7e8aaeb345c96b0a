// The boil step of the dumpling kitchen as plain nodes, to be hosted inside a scene: the jug,
// the pot, the switch, the tray and the ladle as in the boiling stage, without a home
// button, sounds or voices. The host loads the armature files, owns the entry and the exit,
// and offers what the nodes call on the running scene: a physics world (the ladle switches
// its automatic stepping, the pot dumplings' bodies live in it), RockerCalls and, for
// BoilDumpling2, BoilHostCalls. A host without one of them gets one error line and the
// node does nothing with it.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Node.h"
#include "src/app/dumpling/BoilKitchen.h"
#include "src/app/dumpling/BoilNode.h"

// Offered by a scene that hosts BoilDumpling2: the return after serving.
class BoilHostCalls {
 public:
  virtual ~BoilHostCalls() = default;
  virtual void backSelScene() = 0;
};

// What both boil nodes share.
class BoilStep : public engine::Node, public BoilNode, public BoilKitchen {
 public:
  // The five pot dumplings' bodies are made in the stage scene's world the first time the
  // node is on stage.
  void onEnter() override;

  std::pair<engine::NodePtr, engine::NodePtr> getArrowNodeAndHandTip() override {
    return {arrowNode, handTip};
  }
  // The jug comes in: 2 s after the call in 0.5 s, pulsing from 2.5 s.
  void moveWater();
  // The tray comes in.
  void moveJzAndjzWan();
  bool touchWater(const engine::TouchEvent& e);
  // Serving.
  virtual void moveJzWanMove2() = 0;

  // The pot dumplings (pictures at the pot spots), by pot spot.
  std::array<engine::SpritePtr, MAX_DUMPLING_NUM + 1> dumplingBody{};

 protected:
  BoilStep() : BoilKitchen(false) {}
  // The kitchen with the ladle shown and open, its handlers, and the jug on its way.
  void buildStep(const Layers& layers);
  // The pot dumpling pictures at the pot spots, at `scale`, hidden.
  void addPotDumplings(float scale);
  // The world of the stage scene (see snack::stageWorld).
  engine::PhysicsWorld* world();
  // The bodies of the pot dumplings in `w`.
  virtual void makeBodies(engine::PhysicsWorld& w) = 0;
  // The stir after the fifth drop: the ladle opens, and 10 s later `cooked`.
  void startCooking();
  virtual void cooked() = 0;
  // The cooked dumplings settle at the pot's last movement, before serving.
  virtual void settleCooked() = 0;
  void onPotEvent(engine::MovementEventType type, const std::string& movement) override;
  // The cooked sparkle, 4 s later the switch back at `switchRotation`.
  void cookedSignals(float switchRotation);

 private:
  bool bodiesMade_ = false;
  bool worldMissingLogged_ = false;
};

// The boil step with one cooked-dumpling armature per dumpling: the pot dumplings show from
// the start as box bodies, and each drop shows the next armature. It never returns to the
// street.
class BoilDumpling : public BoilStep {
 public:
  static std::shared_ptr<BoilDumpling> create();

  // The five cooked-dumpling armatures.
  std::vector<engine::NodePtr> getDumpling() const override;
  bool touchDumpling(int i, const engine::TouchEvent& e) override;
  void moveJzWanMove2() override;
  // The box body of a pot dumpling in `w`: (w - 30) x 0.6 by (h - 40) x 0.6 for a picture of
  // w x h. A picture with no room for the box gets no body and one error line.
  static engine::PhysicsBodyPtr addPotBody(engine::PhysicsWorld& w, const engine::SpritePtr& d);

  std::array<CreateArmatureExPtr, MAX_DUMPLING_NUM + 1> cookedDumpling{};

 private:
  BoilDumpling() = default;
  void makeBodies(engine::PhysicsWorld& w) override;
  void cooked() override;
  void settleCooked() override;
};

// The boil step with circular bodies, closest to the boiling stage; it calls the host's
// backSelScene 4 s after serving starts.
class BoilDumpling2 : public BoilStep {
 public:
  static std::shared_ptr<BoilDumpling2> create();

  // The five pot dumplings.
  std::vector<engine::NodePtr> getDumpling() const override;
  bool touchDumpling(int i, const engine::TouchEvent& e) override;
  // The fifth drop: the ladle opens again and the cooking starts.
  void okDumpling();
  void moveJzWanMove2() override;

 private:
  BoilDumpling2() = default;
  void makeBodies(engine::PhysicsWorld& w) override;
  void cooked() override;
  void settleCooked() override;
};
