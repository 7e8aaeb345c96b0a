// SDL events as the window would send them, handed to an application (headless or not):
// a size change, a left-button click and a key press.
#pragma once

#include <SDL.h>

#include "engine/app/App.h"
#include "engine/base/Math.h"

namespace testsupport {

// The window's size changed to width x height points.
void resizeWindow(engine::App& app, int width, int height);
// Left button down at a window point (points, origin top-left), one frame, up there, one
// frame: a tap of the running scene.
void clickWindow(engine::App& app, engine::Vec2 windowPoint);
// A key pressed (not an auto-repeat).
void pressKey(engine::App& app, SDL_Keycode key);

}  // namespace testsupport
