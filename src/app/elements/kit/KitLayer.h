// Pieces shared by the kit's full-screen layers.
#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/ColorLayer.h"

namespace kit {

// Makes the layer a black screen-sized layer at that alpha (of 255), shown.
void darken(engine::ColorLayer& layer, uint8_t alpha);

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
