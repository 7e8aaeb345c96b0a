// A stand-in for a scene that is not built yet: a flat background with the scene's name and
// arguments written on it, and optionally the home button back to another scene.
#pragma once

#include <string>

#include "src/app/config/SceneRegistry.h"

class StandInScene : public GameScene {
 public:
  // `homeScene` non-empty adds the home button that goes back to that scene.
  explicit StandInScene(const SceneEntry& entry, const std::string& homeScene = "");
  static std::shared_ptr<StandInScene> create(const SceneEntry& entry,
                                              const std::string& homeScene = "");
  // The text written on the scene: the name and the arguments as JSON.
  static std::string caption(const SceneEntry& entry);
};

// Registers a stand-in under `name` (a real scene registered later replaces it), with the
// home button back to `homeScene` when one is given.
void registerStandInScene(const std::string& name, const std::string& homeScene = "");
