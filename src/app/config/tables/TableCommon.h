// What the feature tables share: the screen they are laid out on, the meaning of the facing
// values that their armature rows carry, and the empty list.
#pragma once

#include <nlohmann/json.hpp>

#include "src/config.h"

namespace tables {

// A screen size in design units; positions are measured from its bottom-left corner.
struct ScreenSize {
  float width = 0;
  float height = 0;
  float cx() const { return width / 2; }
  float cy() const { return height / 2; }
};

// The screen as the start-up has set it. The tables that depend on it read it when they are
// first used, which is after the start-up, never while the program loads.
inline ScreenSize currentScreen() { return {CONFIG_SCREEN_WIDTH, CONFIG_SCREEN_HEIGHT}; }

// Facing of an armature row (`dir` of the shop's mounts, `flip` of the title figures).
inline constexpr int FACING_AS_DRAWN = 1;
inline constexpr int FACING_MIRRORED = 2;

// The empty list of a table whose rows have no form yet.
const nlohmann::json& emptyList();

}  // namespace tables
