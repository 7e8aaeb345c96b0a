// A flower that swings on its stem: a picture anchored at its bottom centre that turns to
// one side and the other for ever.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/action/Action.h"
#include "engine/scene/Node.h"

class Flower : public engine::Node {
 public:
  // The flower of that picture, swinging `rotation` degrees either side of upright, `time`
  // seconds per turn to one side; without either it stands still.
  static std::shared_ptr<Flower> create(const std::string& fileName, std::optional<float> time = {},
                                        std::optional<float> rotation = {});

  // Runs the swing of getFlowerAction (nothing without a time or an angle).
  void startSwing();
  // Forever: to +rotation in `time` s, then to -rotation in `time` s (absolute angles);
  // null without a time or an angle.
  engine::ActionPtr getFlowerAction() const;

 private:
  Flower(std::optional<float> time, std::optional<float> rotation)
      : time_(time), rotation_(rotation) {}

  std::optional<float> time_;
  std::optional<float> rotation_;
};
