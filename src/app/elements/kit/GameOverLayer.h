// The game-over layer: shown at construction, its panel dropping in at 450 units per second
// while the hero plays "lose"; home goes to the street, restart calls the host back.
#pragma once

#include <functional>
#include <memory>

#include "src/app/elements/kit/ResultLayer.h"

class GameOverLayer : public ResultLayer {
 public:
  static constexpr float kDropSpeed = 450;

  static std::shared_ptr<GameOverLayer> create(std::function<void()> restartCall = {});

 private:
  GameOverLayer() = default;
};
