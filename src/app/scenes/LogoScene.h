// The logo splash: the logo picture, then after 3 s the title scene without the loading
// scene. No scene of the game enters it; the scene manager can by name.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "src/app/config/SceneRegistry.h"

class LogoScene : public GameScene {
 public:
  // Seconds the logo shows before the title is asked for.
  static constexpr float kLogoSeconds = 3;

  // Lists no armature file.
  static std::vector<std::string> boneList(const nlohmann::json& args = nlohmann::json::array());
  static std::shared_ptr<LogoScene> create(const SceneEntry& entry = {});

  // Named as scenes made by name are: `fullname` "LogoScene".
  LogoScene();
  // Tells the host to hide its banner and asks for the title after kLogoSeconds.
  void onEnter() override;
};

// Registers the logo scene with the scene registry.
void registerLogoScene();
