// A small scene that hosts one dumpling step node on its own, the way a kitchen would: it
// loads the filling and boiling stages' files and the cooked-dumpling armatures, owns a physics
// world, forwards the ladle's calls to the node and counts the node's return calls. A bare host
// offers none of that.
#pragma once

#include <functional>
#include <memory>

#include "engine/physics/PhysicsWorld.h"
#include "src/app/common/Common.h"
#include "src/app/dumpling/BoilDumpling.h"
#include "src/app/dumpling/Rocker.h"
#include "tests/support/GameDriver.h"

namespace testsupport::dumpling {

class StepHost : public engine::PhysicsSceneOf<GameScene>,
                 public RockerCalls,
                 public BoilHostCalls {
 public:
  std::pair<engine::NodePtr, engine::NodePtr> getArrowNodeAndHandTip() override;
  void backSelScene() override { ++returns; }

  engine::NodePtr node;
  int returns = 0;
};

// A host scene for the node `make` builds: "StepHost" offers the world and the calls,
// "BareHost" is a plain scene. Registers both and returns the options that start the game
// in `hostName`.
GameDriver::Options hostOptions(const char* hostName, std::function<engine::NodePtr()> make);

}  // namespace testsupport::dumpling
