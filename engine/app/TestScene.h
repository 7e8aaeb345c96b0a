// A scene for checking the engine by eye: every node kind on one screen, reacting to taps.
//
// Sprites pop and change colour when tapped (the atlas label counts the taps), a clip rect
// holds moving content, a progress bar fills and empties, a draw node shows shapes; the first
// armature and particle file found in the resource tree are shown when there
// are any. Tapping the background changes to a fresh test scene through the next named
// transition. Named nodes: "ball0" to "ball2" (the tappable sprites) and "counter".
#pragma once

#include "engine/scene/Node.h"

namespace engine {

// A new test scene of the director's design size.
ScenePtr createTestScene();

}  // namespace engine
