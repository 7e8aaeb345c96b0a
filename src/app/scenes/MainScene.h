// A plain title page: the kitchen background, the sign with the title text, the desk, the
// range hood and a pulsing start button that leads to the street on touch-down. No scene of
// the game enters it; the scene manager can by name.
#pragma once

#include <memory>

#include "src/app/common/Common.h"
#include "src/app/config/SceneRegistry.h"

class MainScene : public GameScene {
 public:
  static std::shared_ptr<MainScene> create(const SceneEntry& entry = {});

  MainScene();

  zq::PictureNodePtr btn;
};

// Registers the plain title scene with the scene registry.
void registerMainScene();
