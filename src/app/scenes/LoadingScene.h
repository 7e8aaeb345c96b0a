// The loading scene: shown first whenever a scene change starts from a running scene other
// than itself. It shows a loading animation with three jumping dots, waits START_LOAD_TIME
// seconds and then asks the scene manager for the requested list.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "src/app/config/SceneRegistry.h"

class CreateArmatureEx;

class LoadingScene : public GameScene {
 public:
  // Seconds the scene waits before it asks for the requested list.
  static constexpr float START_LOAD_TIME = 3;
  // Number of dots.
  static constexpr int MAX_POINT = 3;

  // The armature file the scene needs (whatever its arguments).
  static std::vector<std::string> boneList(const nlohmann::json& args = nlohmann::json::array());

  // `requested`: the list of entries to enter after the wait.
  explicit LoadingScene(std::vector<SceneEntry> requested);
  // The scene of an entry {"LoadingScene", [list of positional entry records]}.
  static std::shared_ptr<LoadingScene> create(const SceneEntry& entry);

  // Starts the dot loop: a timed action of the scene repeated for ever.
  void loadingText();
  void onEnter() override;
  void onExit() override;
  // Asks the scene manager for the requested list.
  void enterNext();

  std::vector<SceneEntry> args;
  engine::NodePtr bg;
  engine::NodePtr star1;
  std::vector<engine::NodePtr> loadingTable;
  std::shared_ptr<CreateArmatureEx> armature;
};

// Registers the loading scene with the scene registry.
void registerLoadingScene();
