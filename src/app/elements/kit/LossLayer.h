// The level-lost layer: built hidden; showResult drops its panel in at 550 units per second
// to 100 below where it was, and the hero plays "lose" when it lands. Home goes to the
// title, restart calls the host back.
#pragma once

#include <functional>
#include <memory>

#include "src/app/elements/kit/ResultLayer.h"

class LossLayer : public ResultLayer {
 public:
  static constexpr float kDropSpeed = 550;
  static constexpr float kDropBelow = 100;

  static std::shared_ptr<LossLayer> create(std::function<void()> restartCall = {});
  void showResult();

 private:
  LossLayer() = default;
};
