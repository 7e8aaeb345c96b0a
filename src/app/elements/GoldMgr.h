// Coins: banked coins and coins won but not yet banked, both kept in the save file GOLD_DAT.
#pragma once

#include <string>
#include <utility>

namespace snack {

class GoldMgr {
 public:
  GoldMgr() = default;

  // Banks the pending coins; returns the banked coins before the call and the coins it banked.
  std::pair<long long, long long> refresh();
  // Banks the pending coins, then spends `need` when the balance covers it; true when spent.
  bool reduce(long long need);
  // Adds won coins to the pending ones; returns the new number of pending coins.
  long long addWinGold(long long coins);
};

}  // namespace snack

// The save file of the coins.
inline const std::string GOLD_DAT = "gold.dat";
// The coin manager, created by the application manager.
inline snack::GoldMgr* GoldMgr = nullptr;
