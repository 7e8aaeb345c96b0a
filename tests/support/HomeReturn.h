// Home pressed in a kitchen, with the home button or the back key, and what came of it in
// the next seconds: the loading scenes and streets that ran, the host commands sent and the
// music at the end.
#pragma once

#include <string>
#include <vector>

#include "tests/support/GameDriver.h"

namespace testsupport {

struct HomeReturn {
  // Distinct loading scenes and streets that ran.
  int loadings = 0;
  int streets = 0;
  // The host commands sent after the press.
  std::vector<std::string> commands;
  // The running scene's name and the music at the end.
  std::string sceneName;
  std::string music;
};

enum class HomeWay { HomeButton, BackKey };

// Presses Home the given way (the button: a tap on the node "homeBtn") and steps `seconds`.
HomeReturn pressHome(GameDriver& game, HomeWay way, float seconds = 12);

}  // namespace testsupport
