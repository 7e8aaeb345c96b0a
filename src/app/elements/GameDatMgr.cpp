/*
 * Takes a won game through two stages in GAME_DAT: gameWin parks its index under win_game, and
 * reload later appends it to passed_games and resets the mark to 0. With passed_games [1, 2] and
 * win_game 3, reload returns {[1, 2], 3} and leaves [1, 2, 3] in the file.
 */
#include "src/app/elements/GameDatMgr.h"

#include <algorithm>

#include "src/app/elements/GameStateMgr.h"

namespace snack {

namespace {

nlohmann::json passedGames() {
  // An absent key reads as null and becomes an empty list, ready for push_back.
  const nlohmann::json list = GameStateMgr::getValue(GAME_DAT, "passed_games");
  return list.is_array() ? list : nlohmann::json::array();
}

}  // namespace

std::pair<nlohmann::json, long long> GameDatMgr::reload() {
  const nlohmann::json pendingValue = GameStateMgr::getInt(GAME_DAT, "win_game");
  const long long pending = pendingValue.is_number() ? pendingValue.get<long long>() : 0;
  const nlohmann::json before = passedGames();
  nlohmann::json after = before;
  if (pending != 0) after.push_back(pending);
  // Both keys go in one write: a kill between two writes would lose the won game.
  GameStateMgr::setValues(GAME_DAT, {{"win_game", 0}, {"passed_games", after}});
  return {before, pending};
}

void GameDatMgr::gameWin(long long index) {
  const nlohmann::json list = passedGames();
  if (std::find(list.begin(), list.end(), nlohmann::json(index)) != list.end()) return;
  GameStateMgr::setValue(GAME_DAT, "win_game", index);
}

}  // namespace snack
