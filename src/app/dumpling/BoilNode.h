// What a boil-step node offers the scene that hosts it.
#pragma once

#include <utility>
#include <vector>

#include "engine/scene/Node.h"

class BoilNode {
 public:
  virtual ~BoilNode() = default;
  // The dumplings in the pot (armatures or pictures, by the node's kind).
  virtual std::vector<engine::NodePtr> getDumpling() const = 0;
  // The stirring arrows and the ladle hint.
  virtual std::pair<engine::NodePtr, engine::NodePtr> getArrowNodeAndHandTip() = 0;
};
