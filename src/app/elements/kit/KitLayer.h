// Pieces shared by the kit's full-screen layers.
#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/ColorLayer.h"
#include "src/app/utils/decor/Widget_Ribbon.h"

namespace kit {

// Makes the layer a black screen-sized layer at that alpha (of 255), shown.
void darken(engine::ColorLayer& layer, uint8_t alpha);

// The two confetti showers of the win screens (styles 1 and 2) over a band just above the
// top edge, in the layer at z 10.
class Showers {
 public:
  static constexpr float kEvery = 3;

  explicit Showers(engine::Node& layer);
  // One burst of both, then again every 3 s, as an action of `layer` (ended with its
  // actions).
  void start(engine::Node& layer);
  const std::shared_ptr<Ribbon>& shower(int k) const { return k == 1 ? first_ : second_; }

 private:
  std::shared_ptr<Ribbon> first_;
  std::shared_ptr<Ribbon> second_;
};

// One looping effect that its owner starts and stops by handle (only that effect).
class LoopSound {
 public:
  // Starts the effect of that file (language-resolved sound path), stopping the one before.
  void play(const std::string& file);
  // Stops it when it plays.
  void stop();
  // Forgets the handle without stopping (after every sound was stopped at once).
  void forget() { id_ = -1; }
  // The handle of the playing effect; -1 when none plays.
  int id() const { return id_; }

 private:
  int id_ = -1;
};

}  // namespace kit
