// The home button of the street and the kitchens: a tap on it, or the device back key,
// stops all sound, plays a click, restarts the title music and goes to the scene it was
// made for (the street goes back to the title, the kitchens back to the street).
#pragma once

#include <functional>
#include <string>

#include "src/app/common/Common.h"

class HomeBtn {
 public:
  // The button picture at (0.08 W, 0.89 H), scale 0.9, tappable and bound to the back key;
  // the caller adds it to its scene. `callback` runs after a tap (not after the back key).
  static zq::PictureNodePtr create(const std::string& sceneName,
                                   std::function<void()> callback = {});

  // What a tap and the back key both do: stop all audio, click, title music, scene change.
  static void goHome(const std::string& sceneName);
};
