// The sibling-app table of the cross-promotion view: two ordered groups of eight app codes
// (the mascot series and the second brand) and, for each code, its picture name and its
// package id. The codes, pictures and package ids are neutral placeholders.
#pragma once

#include <map>
#include <string>
#include <vector>

struct RecomApp {
  std::string name;      // the picture name, under "recom/icons/" and "recom/views/"
  std::string pkg_name;  // the package id the host opens
};

namespace recom {

// The mascot series and the second brand, in their order.
const std::vector<std::string>& weskosConfig();
const std::vector<std::string>& ralosConfig();
// Every code of both groups with its row.
const std::map<std::string, RecomApp>& appsConfig();

// The group order: 1 puts the mascot series first; any other value swaps the groups and
// their word pictures.
inline constexpr int TYPE = 1;
// Seconds between two icons of the corner cycle.
inline constexpr float CHANGE_ICON = 5;
// Vertical distance from the touch-down beyond which a touch is no longer a tile tap.
inline constexpr float MAX_DISTANCE = 80;

}  // namespace recom
