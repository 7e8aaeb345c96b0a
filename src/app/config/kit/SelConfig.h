// The street-selection data of the kit: the stores table that the store-entrance dialog
// reads, and the tables of a letter-learning street that no scene of this program builds
// (kept in their typed form; their rows are not given, so they are empty). Every table is
// built on first use.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "src/app/utils/BoneStandTouch.h"

namespace SelConfig {

// A store: the fee shown on entering it and its rewards (the first one is shown).
struct Store {
  long long entryFee = 0;
  std::vector<long long> rewards;
};

// A signpost of the letter street: the scene it enters, how, and where it stands on a
// street wider than the screen.
struct SignPost {
  std::string enter_name;
  std::string enter_type;
  float enter_time = 0;
  std::string name;
  float posx = 0;
  float posy = 0;
};

// The letter street's background: its position and its six signposts.
struct StreetBackground {
  engine::Vec2 pos;
  std::vector<SignPost> sign;
};

// A flower (11 of them): a picture and its position.
struct Flower {
  std::string name;
  engine::Vec2 pos;
};

// A collectible card (16 of them): a picture and the count needed to earn it.
struct Card {
  std::string name;
  int need_num = 0;
};

// The stores, by store index: storesConfig()[index - 1].
const std::vector<Store>& storesConfig();
// The store of a 1-based index, or null (with an error line) when the table has no such row.
const Store* store(int index);

// The letter street's tables: no rows given, all empty.
const std::vector<StreetBackground>& bgConfig();
const std::vector<Flower>& flowerConfig();
const std::vector<Card>& cardConfig();
const std::vector<engine::Vec2>& cloudPos();
const std::vector<StandTouchRecord>& bgBoneConfig();

}  // namespace SelConfig
