// The animal-shop table: the skins and mounts for sale, the small mounts won as
// achievements, and the armatures placed on the shop's screen.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "src/app/config/tables/TableCommon.h"

namespace ShopConfig {

struct Skin {
  int id = 0;
  int gold = 0;  // the price in gold coins
  std::string name, sprite, scene_sprite;
  float posx = 0, posy = 0;  // the place in the shop's list
};

struct Mount {
  int id = 0;
  int gold = 0;
  int dir = 0;            // the facing of the armature (tables::FACING_AS_DRAWN or FACING_MIRRORED)
  std::string bone_name;  // the armature
  std::string stand, run, stop_run;
  std::string name, sprite;
  float posx = 0, posy = 0;
};

// A small mount; its id is the game-wide animal index it belongs to.
struct MinMount {
  int id = 0;
  std::string bone_name;
  std::string stand, run;
  std::string achi_pic, achi_bg;  // the achievement pictures
};

// An armature placed on the shop's screen.
struct JmAnimal {
  std::string name;  // the armature
  float posx = 0, posy = 0;
  std::optional<float> scale;
  std::string stand;                           // idle
  std::string touch;                           // the reaction to a tap
  std::map<std::string, std::string> further;  // its other movements, by role
};

// Every table is built on first use.
const nlohmann::json& btnConfig();
const std::vector<Skin>& skinConfig();
const std::vector<Mount>& mountsConfig();
// One row per animal index, DEER_INDEX to SHEEP_INDEX in order.
const std::vector<MinMount>& minMountsConfig();
// Laid out on the screen as it is at first use.
const std::vector<JmAnimal>& jmAnimalConfig();
// The same rows laid out on a screen of the given size.
std::vector<JmAnimal> jmAnimalConfigOn(const tables::ScreenSize& screen);

}  // namespace ShopConfig
