// A stand-in for a scene that is not built yet: a flat background with the scene's name and
// arguments written on it. Taps do nothing.
#pragma once

#include <string>

#include "src/app/config/SceneRegistry.h"

class StandInScene : public GameScene {
 public:
  explicit StandInScene(const SceneEntry& entry);
  static std::shared_ptr<StandInScene> create(const SceneEntry& entry);
  // The text written on the scene: the name and the arguments as JSON.
  static std::string caption(const SceneEntry& entry);
};

// Registers a stand-in under `name` (a real scene registered later replaces it).
void registerStandInScene(const std::string& name);
