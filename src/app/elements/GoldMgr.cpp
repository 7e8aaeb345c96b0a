#include "src/app/elements/GoldMgr.h"

#include "src/app/elements/GameStateMgr.h"

namespace snack {

namespace {

long long readCount(const std::string& key) {
  const nlohmann::json value = GameStateMgr::getInt(GOLD_DAT, key);
  return value.is_number() ? value.get<long long>() : 0;
}

}  // namespace

std::pair<long long, long long> GoldMgr::refresh() {
  const long long gold = readCount("gold");
  const long long pending = readCount("win_gold");
  // Both keys go in one write: a kill between two writes would leave the coins both banked
  // and pending.
  GameStateMgr::setValues(GOLD_DAT, {{"gold", gold + pending}, {"win_gold", 0}});
  return {gold, pending};
}

bool GoldMgr::reduce(long long need) {
  const auto [gold, banked] = refresh();
  const long long balance = gold + banked;
  if (need > balance) return false;
  GameStateMgr::setValue(GOLD_DAT, "gold", balance - need);
  return true;
}

long long GoldMgr::addWinGold(long long coins) {
  const long long pending = readCount("win_gold") + coins;
  GameStateMgr::setValue(GOLD_DAT, "win_gold", pending);
  return pending;
}

}  // namespace snack
