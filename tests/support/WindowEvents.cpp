/*
 * Builds SDL events by hand and passes them straight to the application's handler, without SDL's
 * event queue.
 */
#include "tests/support/WindowEvents.h"

#include <cmath>

namespace testsupport {

void resizeWindow(engine::App& app, int width, int height) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  e.window.data1 = width;
  e.window.data2 = height;
  app.handleEvent(e);
}

void clickWindow(engine::App& app, engine::Vec2 p) {
  // Press and release each get a frame of their own, so the scene sees them apart.
  for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = int(std::lround(p.x));
    e.button.y = int(std::lround(p.y));
    app.handleEvent(e);
    app.frame(1.0f / 60);
  }
}

void pressKey(engine::App& app, SDL_Keycode key) {
  // Zeroed, so the repeat flag is 0 and the key counts as newly pressed.
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  app.handleEvent(e);
}

}  // namespace testsupport
