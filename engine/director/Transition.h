// A timed scene change run by the director (see Director::replaceScene).
//
// The director calls start(from, to) once, then update(dt) every frame until it returns
// true, and draw() in place of the running scene while it lasts. `from` may be null when
// nothing ran before.
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class Transition {
 public:
  virtual ~Transition() = default;
  // Begins the change from `from` to `to`.
  virtual void start(ScenePtr from, ScenePtr to) = 0;
  // Advances by dt seconds; true when the change has finished.
  virtual bool update(float dt) = 0;
  // Draws the change in progress.
  virtual void draw(Renderer& r) = 0;
  // Length in seconds.
  virtual float duration() const = 0;
};

}  // namespace engine
