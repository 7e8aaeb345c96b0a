/*
 * Presses Home, then looks at the running scene after every single frame, so that even a scene
 * that lasts one frame is noticed. Scenes are gathered by pointer in sets, which counts one that
 * runs for many frames once and two of the same name twice.
 */
#include "tests/support/HomeReturn.h"

#include <set>

namespace testsupport {

HomeReturn pressHome(GameDriver& game, HomeWay way, float seconds) {
  // Marks where the new commands begin: with 3 sent before and 5 at the end, the result holds the
  // last two.
  const std::size_t commandsBefore = game.hostCommands().size();
  if (way == HomeWay::HomeButton)
    game.tap(game.find("homeBtn"));
  else
    game.pressBack();
  std::set<engine::Scene*> loadings, streets;
  // The default 12 s make 720 frames; a part of a frame is dropped.
  for (int frame = 0; frame < int(seconds * 60); ++frame) {
    game.step();
    if (game.sceneName().starts_with("LoadingScene")) loadings.insert(game.scene().get());
    if (game.sceneName() == "SelScene") streets.insert(game.scene().get());
  }
  HomeReturn result;
  result.loadings = int(loadings.size());
  result.streets = int(streets.size());
  const std::vector<std::string> commands = game.hostCommands();
  result.commands.assign(commands.begin() + long(commandsBefore), commands.end());
  result.sceneName = game.sceneName();
  result.music = game.audio().musicPlaying();
  return result;
}

}  // namespace testsupport
