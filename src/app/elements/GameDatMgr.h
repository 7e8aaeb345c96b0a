// Won games: the index of a game won and not yet recorded, and the list of games recorded
// as won, both kept in the save file GAME_DAT.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <utility>

namespace snack {

class GameDatMgr {
 public:
  GameDatMgr() = default;

  // Records the pending game (when there is one) in the list of won games; returns the list
  // as it was before the call and the index it recorded (0 for none).
  std::pair<nlohmann::json, long long> reload();
  // Marks the game as won and pending, unless it is already recorded; a later win replaces
  // a pending one.
  void gameWin(long long index);
};

}  // namespace snack

// The save file of the won games.
inline const std::string GAME_DAT = "game.dat";
// The game-data manager, created by the application manager.
inline snack::GameDatMgr* GameDatMgr = nullptr;
