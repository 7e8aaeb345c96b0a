// The animal title screen's layout: clouds, animals and birds, placed from the screen's
// bottom-left corner.
#pragma once

#include <string>
#include <vector>

#include "src/app/config/tables/TableCommon.h"

namespace StartConfig {

struct Cloud {
  float posx = 0, posy = 0;
  float scale = 1;
};

// An armature in its idle movement.
struct Animal {
  std::string armaName;
  std::string stand;
  int flip = 0;      // the facing (tables::FACING_AS_DRAWN or FACING_MIRRORED)
  float ratote = 0;  // the angle in degrees
  float scale = 1;
  float posx = 0, posy = 0;
};

// A bird: an animal shown in one colour variant of its armature.
struct Bird : Animal {
  std::string skin;  // the base path of the colour variant, without extension
};

// Every table is built on first use.
const std::vector<Cloud>& cloudsConfig();
// Laid out on the screen as it is at first use.
const std::vector<Animal>& animalConfig();
// The same animals laid out on a screen of the given size.
std::vector<Animal> animalConfigOn(const tables::ScreenSize& screen);
const std::vector<Bird>& birdConfig();

}  // namespace StartConfig
