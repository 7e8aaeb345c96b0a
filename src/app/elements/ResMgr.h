// The scene resource loader: loads and unloads the armature files and sprite sheets that a
// scene class lists, and the common ones that every scene shares.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "src/app/config/SceneRegistry.h"

namespace snack {

// The files a scene lists: armature files and sprite-sheet base names.
struct SceneResList {
  std::vector<std::string> bones;
  std::vector<std::string> plists;
};

class ResMgr {
 public:
  // Registers the common armature files and loads the common sprite sheets, synchronously.
  ResMgr();

  // Unloads what the class lists for these arguments: unregisters its armature files and
  // removes the frames and images of its sprite sheets. A class without lists does nothing.
  void removeSceneRes(const SceneClass& sceneClass,
                      const nlohmann::json& args = nlohmann::json::array());
  // The same for the class registered under a scene name (an unknown name does nothing).
  void removeSceneRes(const std::string& sceneName,
                      const nlohmann::json& args = nlohmann::json::array());
  // Unregisters the armature files and removes the sprite sheets of the lists.
  void removeRes(const SceneResList& files);
  // What the class of a scene name lists for these arguments (empty lists for an operation
  // the class lacks or an unknown name).
  SceneResList getSceneResList(const std::string& sceneName, const nlohmann::json& args) const;
  // Loads every sprite sheet, then every armature file, asynchronously, and calls `done`
  // exactly once when the last has finished, whether each load succeeded or not. With both
  // lists empty `done` runs inside the call.
  void addSceneRes(const std::vector<std::string>& bones, const std::vector<std::string>& plists,
                   std::function<void()> done);
};

}  // namespace snack

// The resource loader of the game, created by the application manager.
inline snack::ResMgr* ResMgr = nullptr;
