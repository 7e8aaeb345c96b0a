// Scene names that do not select the scene of the same name in the game's scenes folder.
#pragma once

#include <map>
#include <string>

// Where a scene class lives: the module that holds it.
struct SceneAddress {
  std::string fullname;
};

// Per scene name, the module of its class. "TaskScene" belongs to a task folder that is not
// part of this game, so no scene class is registered for it.
inline const std::map<std::string, SceneAddress>& getSceneAddress() {
  static const std::map<std::string, SceneAddress> table = {
      {"TaskScene", {"task.TaskScene"}},
  };
  return table;
}
